#pragma once
// The text a stamp line gives back when a reader copies or searches it.
//
// Readers that rebuild a page's text (poppler and the viewers built on it)
// take the characters of a line in the order they lie on the page, then
// turn around the runs of the right-to-left scripts they know (Hebrew,
// Arabic, Syriac, Thaana); such a run takes along the spaces and punctuation
// that follow it, up to the next letter or digit of another direction. A page
// whose letters are mostly right-to-left is read the other way: from the
// line's right end, the left-to-right runs (with the punctuation before
// them) kept as they are. Scripts they do not know as right-to-left (N'Ko,
// Adlam, Samaritan, Mandaic, Old Uyghur...) are never turned around on a
// page read left to right.
//
// The text a line carries for copying is therefore laid out so that this
// reading gives back the text as typed: `stored` turns around beforehand
// what the reader will turn around, and puts an invisible direction mark
// (U+200E, U+200F) where a run the reader turns around ends in spaces or
// punctuation; it reads back after them, before the next word, so that the
// words and brackets are found as typed.

#include <string>

namespace copy_text {

enum class Reading
{
    LeftToRight,  // the page's letters are mostly left to right, or as many each way
    RightToLeft,
};

// Left-to-right letters less right-to-left letters, as a reader weighs
// the direction of a page: a page whose weight is below 0 is read right to
// left.
int directionWeight(const std::u32string& text);

inline Reading readingFor(int pageWeight)
{
    return pageWeight >= 0 ? Reading::LeftToRight : Reading::RightToLeft;
}

// What to store for `typed` so that a page read in `reading` gives it
// back, apart from direction marks.
std::u32string stored(const std::u32string& typed, Reading reading);

// True when `typed` holds nothing that a page read in `reading` turns
// around, so that stored() gives it as it stands: a page read left to
// right, a text without right-to-left letters. False when it may not.
bool turnsNothing(const std::u32string& typed, Reading reading);

}  // namespace copy_text

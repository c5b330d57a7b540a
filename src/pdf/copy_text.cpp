#include "pdf/copy_text.h"

#include <algorithm>
#include <fribidi.h>

namespace copy_text {

namespace {

const char32_t kLeftToRightMark = 0x200E;
const char32_t kRightToLeftMark = 0x200F;

enum class Kind
{
    RightToLeft,  // turned around by the reader
    Strong,       // ends a run of the other direction: a left-to-right letter, a digit, a number's sign
    Neutral,      // goes along with the run it follows
};

// How a reader classes a character: the right-to-left letters of the
// scripts it knows, the left-to-right letters and the digits (with the signs
// and separators of numbers) of the Basic Multilingual Plane, and the rest.
Kind kindOf(char32_t cp)
{
    if (cp == kRightToLeftMark || cp == 0x202B || cp == 0x202E)
        return Kind::RightToLeft;
    const FriBidiCharType t = fribidi_get_bidi_type(cp);
    const bool knownScript = (cp >= 0x590 && cp < 0x7C0) || (cp >= 0xFB1D && cp < 0xFE00) || (cp >= 0xFE70 && cp < 0xFF00);
    if (knownScript && (t == FRIBIDI_TYPE_RTL || t == FRIBIDI_TYPE_AL))
        return Kind::RightToLeft;
    if (cp < 0x10000 && (t == FRIBIDI_TYPE_LTR || t == FRIBIDI_TYPE_EN || t == FRIBIDI_TYPE_AN ||
                         t == FRIBIDI_TYPE_ES || t == FRIBIDI_TYPE_ET || t == FRIBIDI_TYPE_CS))
        return Kind::Strong;
    return Kind::Neutral;
}

// `text` with each run the reader turns around already turned around. A
// reader's run starts at a character of kind `turned` and takes every
// character up to the next one of kind `stop`; where it ends in spaces or
// punctuation, the text turned around would start with them and the reader
// would leave them out of the run: `mark` (of kind `turned`) goes in front,
// and reads back after them, before the next word.
std::u32string turnRuns(const std::u32string& text, Kind turned, Kind stop, char32_t mark)
{
    std::u32string out;
    out.reserve(text.size() + 4);
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        if (kindOf(text[i]) != turned) {
            out.push_back(text[i++]);
            continue;
        }
        size_t end = i + 1;
        while (end < n && kindOf(text[end]) != stop)
            ++end;
        if (kindOf(text[end - 1]) != turned)
            out.push_back(mark);
        out.append(text.rbegin() + std::ptrdiff_t(n - end), text.rbegin() + std::ptrdiff_t(n - i));
        i = end;
    }
    return out;
}

}  // namespace

int directionWeight(const std::u32string& text)
{
    int weight = 0;
    for (char32_t cp : text) {
        if (cp < 0x10000 && fribidi_get_bidi_type(cp) == FRIBIDI_TYPE_LTR)
            ++weight;
        else if (kindOf(cp) == Kind::RightToLeft)
            --weight;
    }
    return weight;
}

bool turnsNothing(const std::u32string& typed, Reading reading)
{
    // No letter below the Hebrew block runs right to left.
    return reading == Reading::LeftToRight && std::none_of(typed.begin(), typed.end(), [](char32_t cp) {
        return cp >= 0x590 && kindOf(cp) == Kind::RightToLeft;
    });
}

std::u32string stored(const std::u32string& typed, Reading reading)
{
    if (reading == Reading::LeftToRight)
        return turnRuns(typed, Kind::RightToLeft, Kind::Strong, kRightToLeftMark);
    // Read from the right end, the reader keeps the runs of letters and
    // digits as they lie and gives the rest in the order seen from the right.
    std::u32string fromRight = turnRuns(typed, Kind::Strong, Kind::RightToLeft, kLeftToRightMark);
    std::reverse(fromRight.begin(), fromRight.end());
    return fromRight;
}

}  // namespace copy_text

#pragma once
// The stamp texts and font sizes as the main window holds them: member 0 is
// the document number, members 1 to 6 the stamp lines. Sizes are in points.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace stamping {

// The font sizes of a new stamp, in points: member 0 the number, members 1
// to 6 the lines. The main window starts with them, and a stamp-data file
// that gives no size leaves them.
inline constexpr std::array<int, 7> kDefaultSizes{20, 14, 12, 10, 10, 10, 10};

struct StampFields
{
    std::array<QString, 7> text;
    std::array<double, 7> size{};
};

// A font-size text read as a number, the way every part of the stamp reads
// it: the number the text starts with, 0 when it starts with none.
double stampSize(const QString& text);

// The font sizes a stamp can be read at, in points: below the smallest no
// text can be read, and no page a reader shows is larger than the largest.
inline constexpr double kSmallestSize = 1;
inline constexpr double kLargestSize = 14400;

// A font size that can be measured and drawn: above 0 and at most
// kLargestSize. Any other size measures 0 and draws nothing in the preview.
bool isDrawableSize(double size);
// The stamp's angle, in degrees either way: ten turns. A larger value is no
// angle anyone means, and beyond a point the turn it gives is lost in the
// number's precision.
inline constexpr double kLargestAngle = 3600;

enum class SizeVerdict {
    Usable,      // from kSmallestSize to kLargestSize
    Null,        // 0, below 0 or not a number: no size at all
    OutOfRange,  // above 0 but below kSmallestSize, above kLargestSize, or endless
};
SizeVerdict judgeSize(double size);

// The first font size of `fields` that leaves the stamp of kind `kind` (1
// block, any other circular) unreadable: 0 the number, 1 to 6 the lines, -1
// when there is none. A line's size counts when the line holds text (the
// circular stamp draws lines 1 to 4), the number's always; the circular
// stamp's ring takes the sizes of lines 1 and 2 even when they are empty, so
// those may be 0 but not out of range. With `outOfRangeOnly`, a null size
// passes.
int unusableSize(const StampFields& fields, int64_t kind, bool outOfRangeOnly = false);

// An angle the stamp can be turned by: finite and at most kLargestAngle
// degrees either way.
bool isUsableAngle(double angle);

}  // namespace stamping

#pragma once
// The stamp texts and font sizes as the main window holds them: member 0 is
// the document number, members 1 to 6 the stamp lines. Sizes are in points.

#include <QString>
#include <QStringList>
#include <array>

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

// A font size that can be measured and drawn: finite and above 0. Any other
// size measures 0 and draws nothing in the preview.
bool isDrawableSize(double size);

}  // namespace stamping

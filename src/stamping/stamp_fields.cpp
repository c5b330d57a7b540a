/*
 * Reads and judges the stamp's font sizes and angle: judgeSize sorts one size, and unusableSize
 * walks the number and lines (0 to 6 for the block stamp, 0 to 4 for the circular one), returning
 * the first size that leaves the stamp unreadable.
 */
#include "stamping/stamp_fields.h"

#include "numbering/text_number.h"

#include <cmath>

namespace stamping {

double stampSize(const QString& text)
{
    return numbering::readLeadingNumber(text);
}

bool isDrawableSize(double size)
{
    return std::isfinite(size) && size > 0 && size <= kLargestSize;
}

SizeVerdict judgeSize(double size)
{
    // NaN and sizes of 0 or below are null; an endless size falls through to the range test and is
    // out of range.
    if (std::isnan(size) || size <= 0)
        return SizeVerdict::Null;
    if (size < kSmallestSize || size > kLargestSize)
        return SizeVerdict::OutOfRange;
    return SizeVerdict::Usable;
}

int unusableSize(const StampFields& f, int64_t kind, bool outOfRangeOnly)
{
    const bool circular = kind != 1;
    const int lastLine = circular ? 4 : 6;
    for (int i = 0; i <= lastLine; ++i) {
        const SizeVerdict verdict = judgeSize(f.size[size_t(i)]);
        if (verdict == SizeVerdict::Usable)
            continue;
        const bool used = i == 0 || !f.text[size_t(i)].isEmpty();
        const bool ring = circular && (i == 1 || i == 2);
        if (verdict == SizeVerdict::OutOfRange && (used || ring))
            return i;
        if (verdict == SizeVerdict::Null && used && !outOfRangeOnly)
            return i;
    }
    return -1;
}

bool isUsableAngle(double angle)
{
    return std::isfinite(angle) && std::abs(angle) <= kLargestAngle;
}

}  // namespace stamping

#include "stamping/intake.h"

#include <algorithm>

namespace intake {

QRect filesToStampFrame(int64_t left, int64_t top, int64_t height, QSize available)
{
    // The window cannot be smaller or larger than its own limits; the checks
    // look at the height it will really have.
    height = std::clamp<int64_t>(height, kDefaultHeight, 32000);
    if (left > int64_t(available.width()) - kListWidth || left < 0)
        left = kDefaultLeft;
    if (top > int64_t(available.height()) - height || top < 0) {
        top = kDefaultTop;
        height = kDefaultHeight;
    }
    if (top + height > available.height())
        top = std::max<int64_t>(0, available.height() - height);
    return QRect(int(left), int(top), kListWidth, int(height));
}

}  // namespace intake

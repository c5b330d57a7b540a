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
    return std::isfinite(size) && size > 0;
}

}  // namespace stamping

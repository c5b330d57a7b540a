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

QStringList rimCharacters(const QString& text)
{
    QStringList out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out << text.mid(i, 2);
            ++i;
        } else {
            out << QString(text.at(i));
        }
    }
    return out;
}

}  // namespace stamping

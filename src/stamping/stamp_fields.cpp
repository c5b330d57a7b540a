#include "stamping/stamp_fields.h"

#include "numbering/text_number.h"

#include <cmath>
#include <fribidi.h>
#include <vector>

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
    const QList<uint> logical = text.toUcs4();
    const int n = int(logical.size());
    QStringList out;
    if (n == 0)
        return out;
    std::vector<FriBidiChar> str(logical.begin(), logical.end());
    std::vector<FriBidiChar> shown(str);
    std::vector<FriBidiCharType> types(str.size());
    std::vector<FriBidiBracketType> brackets(str.size());
    std::vector<FriBidiLevel> levels(str.size(), 0);
    fribidi_get_bidi_types(str.data(), n, types.data());
    fribidi_get_bracket_types(str.data(), n, types.data(), brackets.data());
    FriBidiParType base = FRIBIDI_PAR_ON;
    bool ordered = fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()) != 0;
    if (ordered) {
        fribidi_shape_mirroring(levels.data(), n, shown.data());
        ordered = fribidi_reorder_line(FRIBIDI_FLAG_REORDER_NSM, types.data(), n, 0, base, levels.data(),
                                       shown.data(), nullptr) != 0;
    }
    if (!ordered)
        shown = str;
    for (const FriBidiChar cp : shown) {
        const char32_t one[1] = {char32_t(cp)};
        const QString ch = QString::fromUcs4(one, 1);
        const QChar::Category cat = QChar::category(char32_t(cp));
        const bool mark = cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining ||
                          cat == QChar::Mark_Enclosing;
        if (mark && !out.isEmpty())
            out.last() += ch;
        else
            out << ch;
    }
    return out;
}

}  // namespace stamping

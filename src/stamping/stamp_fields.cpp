#include "stamping/stamp_fields.h"

#include "numbering/text_number.h"

#include <cmath>
#include <fribidi.h>
#include <algorithm>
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
    std::vector<FriBidiChar> mirrored(str);
    std::vector<FriBidiCharType> types(str.size());
    std::vector<FriBidiBracketType> brackets(str.size());
    std::vector<FriBidiLevel> levels(str.size(), 0);
    std::vector<FriBidiArabicProp> joining(str.size(), 0);
    std::vector<FriBidiStrIndex> map(str.size());
    for (int i = 0; i < n; ++i)
        map[size_t(i)] = i;
    fribidi_get_bidi_types(str.data(), n, types.data());
    fribidi_get_bracket_types(str.data(), n, types.data(), brackets.data());
    FriBidiParType base = FRIBIDI_PAR_ON;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()) != 0) {
        fribidi_shape_mirroring(levels.data(), n, mirrored.data());
        fribidi_get_joining_types(str.data(), n, joining.data());
        fribidi_join_arabic(types.data(), n, levels.data(), joining.data());
        if (fribidi_reorder_line(FRIBIDI_FLAG_REORDER_NSM, types.data(), n, 0, base, levels.data(), nullptr,
                                 map.data()) == 0) {
            for (int i = 0; i < n; ++i)
                map[size_t(i)] = i;
        }
    } else {
        std::fill(joining.begin(), joining.end(), FriBidiArabicProp(0));
    }
    // A letter that joins its neighbours keeps its joined form when drawn on
    // its own: a zero-width joiner stands for each neighbour it joins.
    const QChar zwj(0x200D);
    std::vector<bool> joinsAfter;  // per piece: a joiner goes after its marks
    for (int v = 0; v < n; ++v) {
        const int i = map[size_t(v)];
        const char32_t one[1] = {char32_t(mirrored[size_t(i)])};
        QString ch = QString::fromUcs4(one, 1);
        const QChar::Category cat = QChar::category(char32_t(str[size_t(i)]));
        const bool mark = cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining ||
                          cat == QChar::Mark_Enclosing;
        if (mark && !out.isEmpty()) {
            out.last() += ch;
            continue;
        }
        const FriBidiArabicProp p = joining[size_t(i)];
        const bool shapes = FRIBIDI_ARAB_SHAPES(p);
        if (shapes && FRIBIDI_JOINS_RIGHT(p))
            ch.prepend(zwj);
        if (!joinsAfter.empty() && joinsAfter.back())
            out.last() += zwj;
        out << ch;
        joinsAfter.push_back(shapes && FRIBIDI_JOINS_LEFT(p));
    }
    if (!joinsAfter.empty() && joinsAfter.back())
        out.last() += zwj;
    return out;
}

}  // namespace stamping

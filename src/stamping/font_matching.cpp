#include "stamping/font_matching.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The font names of the menu and of fontconfig compare without regard to case,
// as fontconfig itself matches family names.
QString key(const QString& name)
{
    return name.toCaseFolded();
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The family a font menu's name stands for: Qt names a family that more than
// one foundry provides once per foundry, with the foundry in brackets
// ("Nimbus Roman [UKWN]", "Nimbus Roman [urw]").
QString withoutFoundry(const QString& name)
{
    if (!name.endsWith(QLatin1Char(']')))
        return name;
    const qsizetype open = name.lastIndexOf(QLatin1String(" ["));
    return open > 0 ? name.left(open) : name;
}

// The face goes by `name`: its family, one of the other families it is
// listed under (the typographic family, as menus show it), or its full name.
bool namedBy(const PdfSysFont& f, const QString& name)
{
    if (sameName(f.FamilyName, name) || sameName(f.FullName, name))
        return true;
    return std::any_of(f.FamilyNames.begin(), f.FamilyNames.end(),
                       [&](const QString& family) { return sameName(family, name); });
}

// How far a face's width is from the normal width.
int widthOff(const PdfSysFont& f)
{
    return std::abs(f.Width - 100);
}

struct Best
{
    const PdfSysFont* font = nullptr;
    bool regular = false;  // weight 400
    bool italic = false;   // style bit 0
    bool bold = false;     // style bit 1

    void offer(const PdfSysFont& m)
    {
        const bool mRegular = PdfEngine::WeightFromStyle(m.Style) == 400;
        const bool mItalic = (m.Style & 1) != 0;
        const bool mBold = (m.Style & 2) != 0;
        // Of two faces alike in weight and slant, the one of normal width,
        // as fontconfig orders a family's faces: a family's regular face
        // before its condensed one, whichever the list names first.
        const bool take = !font || (mRegular && !regular) || (bold && !mBold) || (italic && !mItalic) ||
                          (mRegular == regular && mBold == bold && mItalic == italic && widthOff(m) < widthOff(*font));
        if (take) {
            font = &m;
            regular = mRegular;
            italic = mItalic;
            bold = mBold;
        }
    }
};

}  // namespace

std::optional<PdfSysFont> FontMatcher::choose(const std::vector<PdfSysFont>& fonts, const QString& fontName)
{
    const QString family = withoutFoundry(fontName);
    Best best;
    for (const PdfSysFont& f : fonts) {
        if (namedBy(f, fontName))
            best.offer(f);
    }
    if (!best.font && family != fontName) {
        for (const PdfSysFont& f : fonts) {
            if (namedBy(f, family))
                best.offer(f);
        }
    }
    if (!best.font) {
        for (const PdfSysFont& f : fonts) {
            if (f.FamilyName.startsWith(family, Qt::CaseInsensitive))
                best.offer(f);
        }
    }
    if (!best.font)
        return std::nullopt;
    return *best.font;
}

std::optional<PdfSysFont> FontMatcher::find(PdfEngine& engine, const QString& fontName, QString* whyNot)
{
    const QString k = key(fontName);
    auto it = m_cache.constFind(k);
    if (it == m_cache.constEnd()) {
        Answer a;
        a.font = choose(engine.GetSysFontInfos(), fontName);
        if (!a.font) {
            const QString why = engine.WhyFamilyNotUsable(withoutFoundry(fontName));
            if (!why.isEmpty())
                a.whyNot = QStringLiteral("\"%1\": %2.").arg(fontName, why);
        }
        it = m_cache.insert(k, a);
    }
    if (whyNot)
        *whyNot = it->whyNot;
    return it->font;
}

FontMatcher& FontMatcher::shared()
{
    static FontMatcher matcher;
    return matcher;
}

std::optional<PdfSysFont> FindBestDynaPDFFontForFont(PdfEngine& engine, const QString& fontName, QString* whyNot)
{
    return FontMatcher::shared().find(engine, fontName, whyNot);
}

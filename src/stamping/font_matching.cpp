#include "stamping/font_matching.h"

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
        const bool take = !font || (mRegular && !regular) || (bold && !mBold) || (italic && !mItalic);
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
    Best best;
    for (const PdfSysFont& f : fonts) {
        if (sameName(f.FamilyName, fontName) || sameName(f.FullName, fontName))
            best.offer(f);
    }
    if (!best.font) {
        for (const PdfSysFont& f : fonts) {
            if (f.FamilyName.startsWith(fontName, Qt::CaseInsensitive))
                best.offer(f);
        }
    }
    if (!best.font)
        return std::nullopt;
    return *best.font;
}

std::optional<PdfSysFont> FontMatcher::find(PdfEngine& engine, const QString& fontName)
{
    const QString k = key(fontName);
    const auto it = m_cache.constFind(k);
    if (it != m_cache.constEnd())
        return it.value();
    const std::optional<PdfSysFont> result = choose(engine.GetSysFontInfos(), fontName);
    m_cache.insert(k, result);
    return result;
}

FontMatcher& FontMatcher::shared()
{
    static FontMatcher matcher;
    return matcher;
}

std::optional<PdfSysFont> FindBestDynaPDFFontForFont(PdfEngine& engine, const QString& fontName)
{
    return FontMatcher::shared().find(engine, fontName);
}

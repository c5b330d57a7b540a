#pragma once
// Font matching: maps a name of the font menu (a family or a full face name) to
// one installed font the PDF engine can embed, preferring the family's regular
// face. Answers are remembered for the whole run, misses included.

#include "pdf/pdf_engine.h"

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

class FontMatcher
{
public:
    // The cached answer for `fontName`, or a search of engine.GetSysFontInfos()
    // (asked only when the name is not cached yet).
    std::optional<PdfSysFont> find(PdfEngine& engine, const QString& fontName);

    // The choice among `fonts` for `fontName`, without cache: exact family or
    // full name first, then families beginning with the name.
    static std::optional<PdfSysFont> choose(const std::vector<PdfSysFont>& fonts, const QString& fontName);

    // The one matcher of the application, whose cache lives until it quits.
    static FontMatcher& shared();

private:
    QHash<QString, std::optional<PdfSysFont>> m_cache;
};

// The font-menu lookup: FontMatcher::shared().find(engine, fontName).
std::optional<PdfSysFont> FindBestDynaPDFFontForFont(PdfEngine& engine, const QString& fontName);

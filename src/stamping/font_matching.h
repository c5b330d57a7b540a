#pragma once
// Font matching: maps a name of the font menu (a family, under any of the
// names its faces are listed under, with or without the foundry Qt adds in
// brackets, or a full face name) to one installed font the PDF engine can
// embed, preferring the family's regular face. Answers are remembered for the
// whole run, misses included, with the reason of a miss.

#include "pdf/pdf_engine.h"

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

class FontMatcher
{
public:
    // The cached answer for `fontName`, or a search of engine.GetSysFontInfos()
    // (asked only when the name is not cached yet). On a miss, `whyNot` tells
    // why the family cannot be used ("\"Inter\": it is a variable font."), or
    // is empty.
    std::optional<PdfSysFont> find(PdfEngine& engine, const QString& fontName, QString* whyNot = nullptr);

    // The choice among `fonts` for `fontName`, without cache: exact family (any
    // the face is listed under) or full name first, then the same without the
    // foundry in brackets, then families beginning with the name.
    static std::optional<PdfSysFont> choose(const std::vector<PdfSysFont>& fonts, const QString& fontName);

    // The one matcher of the application, whose cache lives until it quits.
    static FontMatcher& shared();

private:
    struct Answer
    {
        std::optional<PdfSysFont> font;
        QString whyNot;
    };
    QHash<QString, Answer> m_cache;
};

// The font-menu lookup: FontMatcher::shared().find(engine, fontName, whyNot).
std::optional<PdfSysFont> FindBestDynaPDFFontForFont(PdfEngine& engine, const QString& fontName,
                                                     QString* whyNot = nullptr);

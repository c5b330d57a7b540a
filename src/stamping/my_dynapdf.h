#pragma once
// The stamping run's PDF engine (a name kept from another PDF library): our
// PdfEngine with the handlers of its three events. One instance per stamped
// file, and one more for a split.
//  - Error: every report goes to the debug log; warnings (after "Ignore
//    warnings" on this instance) go on silently, everything else asks the user
//    through the caution dialog of the Desktop seam: Continue (0), Cancel (-1)
//    or, for a warning, Ignore warnings (0, and no more warning dialogs).
//  - OnFontNotFound: the missing font is replaced by Arial in the same style,
//    a light weight raised to regular.
//  - OnReplaceICCProfile: the application's own grey, RGB, CMYK or Lab profile.

#include "pdf/pdf_engine.h"

class MyDynaPDFMBS : public PdfEngine
{
public:
    // Set by the answer "Ignore warnings"; never cleared.
    bool IgnoreWarnings = false;

    int Error(int code, const QString& message, int type) override;
    int OnFontNotFound(int font, const QString& fontName, int64_t style, int stdFontIndex,
                       bool isSymbolFont) override;
    int OnReplaceICCProfile(int type, int colorSpace) override;

    // Profile file name answered for a colour-space type (empty for none).
    static QString ProfileNameForType(int type);
};

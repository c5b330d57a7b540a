#pragma once
// Installed fonts through fontconfig: the list of embeddable faces and the
// face fontconfig picks for a family and style.

#include "pdf/pdf_engine.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace font_files {

// Every installed face the engine embeds: TrueType or CFF outlines (no
// bitmap or picture-only fonts, no Type 1 fonts, no variable fonts or their
// instances), sorted by family, weight, italic.
std::vector<PdfSysFont> installedFonts();

// The face fontconfig picks for `family` in `style` (see PdfEngine's style
// convention). `closeMatch` tells whether that face belongs to the family asked
// for or to one fontconfig's configuration names as its stand-in ("Arial" ->
// "Liberation Sans"), rather than to a generic default.
std::optional<PdfSysFont> matchFamily(const QString& family, int64_t style, bool* closeMatch = nullptr);

// Why `family` is installed but cannot be embedded, in a few words ("it is a
// variable font"); empty when it is not installed or some face of it can be.
QString whyFamilyNotEmbedded(const QString& family, int64_t style);

// Why the family `family` cannot be used for the stamp, in a few words: why
// none of its installed faces can be embedded, or that it is a generic name
// ("Sans Serif") standing for whichever font the configuration prefers;
// empty when a face of it can be embedded or the family is not installed.
QString whyFamilyNotUsable(const QString& family);

// An installed face that has a glyph for each of `chars` (a letter and its
// marks, or one character), for a line in `family`:
// faces fontconfig's configuration names for that family first, then faces
// of the same design (sans serif, serif, monospaced) as `family`, then the
// closest to `style`. None when no installed face it can embed has it; then
// `whyNot`, when given, tells why an installed face that has it is not used
// ("\"Noto Color Emoji\": its characters are pictures ..."), or is left
// empty when no installed font has it at all.
std::optional<PdfSysFont> faceForCharacters(const std::u32string& chars, int64_t style,
                                            const QString& family = QString(), QString* whyNot = nullptr);

// The same for one character.
inline std::optional<PdfSysFont> faceForCharacter(char32_t codepoint, int64_t style, const QString& family = QString(),
                                                  QString* whyNot = nullptr)
{
    return faceForCharacters(std::u32string(1, codepoint), style, family, whyNot);
}

}  // namespace font_files

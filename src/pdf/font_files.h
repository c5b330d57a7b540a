#pragma once
// Installed fonts through fontconfig: the list of embeddable faces and the
// face fontconfig picks for a family and style.

#include "pdf/pdf_engine.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace font_files {

// Every installed scalable face with TrueType outlines (no bitmap, Type 1 or
// CFF-based fonts, no variable-font masters), sorted by family, weight, italic.
std::vector<PdfSysFont> installedFonts();

// The face fontconfig picks for `family` in `style` (see PdfEngine's style
// convention). `closeMatch` tells whether that face belongs to the family asked
// for or to one fontconfig's configuration names as its stand-in ("Arial" ->
// "Liberation Sans"), rather than to a generic default.
std::optional<PdfSysFont> matchFamily(const QString& family, int64_t style, bool* closeMatch = nullptr);

// An installed face that has a glyph for `codepoint`, preferring faces close to
// `style`; none when no installed font has it.
std::optional<PdfSysFont> faceForCharacter(char32_t codepoint, int64_t style);

}  // namespace font_files

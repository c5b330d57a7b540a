#pragma once
// Sample PDFs painted with Qt Gui, for the tests of the engine and above.

#include <QString>

namespace vellox_test {
// Writes a small PDF made with QPdfWriter (one line of text per page).
bool makeSamplePdf(const QString& path, int pages, const QString& textPrefix = QStringLiteral("Sample page"));
}  // namespace vellox_test

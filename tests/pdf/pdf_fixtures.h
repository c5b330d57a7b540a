#pragma once
// Small PDFs for the engine tests, made on the fly, and what poppler reads
// back from stamped output.

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace pdf_fixtures {

// A PDF of `pages` pages, each a QPdfWriter page of A4 with one line of text,
// then changed with QPDF: every page's /MediaBox, /CropBox and /Rotate set as
// given (rotate < 0 leaves it out), `inherited` putting them on the page tree
// node instead of the pages. `extraContent` is appended to each page's content
// (raw operators, unbalanced q/Q for example), as a stream of its own or
// within the page's one content stream, compressed or not.
struct PageSetup
{
    QRectF media = QRectF(0, 0, 595, 842);
    QRectF crop;               // empty: none
    int rotate = -1;
    QByteArray rotateValue;    // /Rotate in PDF syntax ("90.0", "45"), in place of `rotate`
    bool inherited = false;
    bool inheritedResources = false;  // the pages' /Resources merged on the page tree node, none on the pages
    // With `inherited`: how the pages name the node that gives their
    // attributes: "" rightly, "none" (no /Parent) or "elsewhere" (a /Parent
    // that is another node, outside the tree, with attributes of its own).
    QByteArray parentLink;
    QByteArray extraContent;
    bool extraInPageStream = false;
    bool uncompressed = false;   // with extraInPageStream: the page's stream is not compressed
    bool sharedContent = false;  // every page shows page 1's content stream
};
bool makePdf(const QString& path, int pages, const PageSetup& setup = PageSetup(), const QString& text = QStringLiteral("Sample page"));

// Adds a link annotation and a text form field named "client" on page 1.
bool addLinkAndField(const QString& path);

// Runs the qpdf command-line tool; true on exit code 0 (or 3, warnings).
bool qpdfTool(const QStringList& args);

// The page rendered by poppler at `dpi`.
QImage render(const QString& path, int page, double dpi = 72);
// "Form:" and "Encrypted:" lines of pdfinfo, and pdffonts' font names.
QString pdfinfoValue(const QString& path, const QString& key);
QStringList fontNames(const QString& path);

}  // namespace pdf_fixtures

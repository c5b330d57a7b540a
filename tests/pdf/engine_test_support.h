#pragma once
// What the engine's tests share: an engine that records what it reports, the
// stamping run's use of the engine, small stamps, and PDFs written object by
// object, with the readings of what came out.

#include "pdf/pdf_engine.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

namespace engine_test {

// An engine that records its events and answers them from settings.
class RecordingEngine : public PdfEngine
{
public:
    struct Report
    {
        int code;
        QString message;
        int type;
        PdfFinding found;
    };
    QList<Report> reports;
    int answer = 0;              // what Error returns
    QStringList fontsAsked;      // OnFontNotFound
    QString replaceWith;         // answered with ReplaceFont(font, replaceWith, style)
    QList<int> profileTypes;     // OnReplaceICCProfile
    QString profileFile;         // answered with ReplaceICCProfile(colorSpace, profileFile)

    int Error(int code, const QString& message, int type) override
    {
        reports.append({code, message, type, GetErrorFinding()});
        return answer;
    }
    int OnFontNotFound(int font, const QString& fontName, int64_t style, int, bool) override
    {
        fontsAsked << fontName;
        return replaceWith.isEmpty() ? -1 : ReplaceFont(font, replaceWith, style, true);
    }
    int OnReplaceICCProfile(int type, int colorSpace) override
    {
        profileTypes << type;
        return profileFile.isEmpty() ? -1 : ReplaceICCProfile(colorSpace, profileFile);
    }
    bool hasError(int code) const
    {
        for (const Report& r : reports)
            if (r.code == code && !(r.type & kWarning))
                return true;
        return false;
    }
    bool hasWarning() const
    {
        for (const Report& r : reports)
            if (r.type & kWarning)
                return true;
        return false;
    }
};

// Opens `out` and imports the whole of `src` into it, as a run does before
// it edits pages; true when that gives `pages` pages.
bool importedWhole(PdfEngine& e, const QString& src, const QString& out, int pages);

using Drawer = std::function<void(PdfEngine&, int page)>;

// The stamping run's use of the engine: the whole source imported, `draw`
// called on every page, the result written.
bool stampFile(PdfEngine& e, const QString& src, const QString& out, const Drawer& draw);

// Annotation subtypes on each page and the names of the form fields, read
// with QPDF's plain object model (poppler's API does not list them).
struct Structure
{
    QStringList annots;   // "page:subtype"
    QStringList fields;
};
Structure structureOf(const QString& path);

// Gives the document at `path` a layer that is off, named /Off in the
// resources of every page.
bool addLayerOff(const QString& path);

// Files in a folder other than the ones named.
QStringList otherFiles(const QString& dir, const QStringList& known);

// A small stamp on `page`: a circle, a turned rectangle and "STAMP<page>".
void drawSmallStamp(PdfEngine& en, int page);

// True when poppler shows `pages` pages in `out`, page n holding its own
// "Body n" and the stamp "STAMPn" drawSmallStamp gave it; the first page
// that does not is logged.
bool everyPageKeptAndStamped(const QString& out, int pages);

// Where `after` differs from `before` outside the rectangle `stamp`
// ("changed at x,y", empty when nowhere, or "size" when the sizes differ);
// `changedInside` counts the pixels that differ within it.
QString changedOutside(const QImage& before, const QImage& after, const QRect& stamp, int* changedInside = nullptr);

// A PDF written object by object, object n being `bodies[n - 1]` (object 1
// the catalog), with a right cross-reference table.
QByteArray rawPdf(const QList<QByteArray>& bodies);
QByteArray rawStream(const QByteArray& data);

// `pdf` with its cross-reference table lost: startxref points nowhere (or
// at `offset`, where no table is), and readers rebuild the table from the
// objects they find.
QByteArray withoutXref(QByteArray pdf, qsizetype offset = 9);

// A zlib stream of `data` whose back references reach `before`, bytes that
// are not in it: compressed with them as a preset dictionary that the
// stream does not announce. zlib refuses it at the first such reference;
// a reader that decodes on copies whatever its window holds.
QByteArray zlibReachingBack(const QByteArray& data, const QByteArray& before);

// A PDF of the objects `plain` (object 1 the catalog) and `packed`
// (numbered on from them), the latter kept in one object stream, with a
// cross-reference stream. With `damaged`, zlib gives up on the object
// stream after the objects, while readers that decode on read them.
// `listedAgain`, a number and an offset, ends the stream's list of the
// objects it holds (naming one of them again, for instance).
QByteArray withObjectStream(const QList<QByteArray>& plain, const QList<QByteArray>& packed, bool damaged,
                            const QByteArray& listedAgain = QByteArray());

}  // namespace engine_test

// What readers show of a source stays in the stamped copy, or the file is
// refused: annotations that have no stored appearance, resources that QPDF
// ends before readers do, a page that the last update marks free but the
// page tree still lists, a page count readers take each their own way; and
// a copy that cannot keep the PDF/A conformance its source claims drops
// the claim and says so.
#include "test_case.h"

#include "engine_test_support.h"
#include "pdf/pdf_engine.h"
#include "pdf_fixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>

using namespace pdf_fixtures;
using engine_test::changedOutside;
using engine_test::otherFiles;
using engine_test::RecordingEngine;

namespace {

// A small stamp in the bottom left corner of the page: a circle, a frame
// and the word "STAMP<page>".
void drawStamp(PdfEngine& en, int page)
{
    en.SetFillColor(PdfEngine::RGB(255, 255, 255));
    en.SetStrokeColor(PdfEngine::RGB(200, 0, 0));
    en.DrawCircle(60, 60, 20, 5);
    en.Rectangle(100, 40, 80, 24, 4);
    en.SetFont("Liberation Sans", 0, 12, true, 2);
    en.SetFillColor(PdfEngine::RGB(200, 0, 0));
    en.WriteAngleText(QString("STAMP%1").arg(page), 0, 40, 20, 0, 0);
}

// Where that stamp may show, in a page of 595 x 842 rendered at 72 dpi.
const QRect kStampArea(0, 842 - 110, 210, 110);

// The stamping run's use of the engine, with that stamp on every page.
bool stampFile(PdfEngine& e, const QString& src, const QString& out)
{
    return engine_test::stampFile(e, src, out, drawStamp);
}

// The split's use of the engine: page `page` of the stamped copy `stamped`
// as a piece of its own.
bool pieceOf(const QString& stamped, int page, const QString& piece)
{
    RecordingEngine e;
    if (!e.CreateNewPDF(piece))
        return false;
    e.SetImportFlags(PdfEngine::kImportAll);
    if (e.OpenImportFile(stamped, 0, QString()) < 0 || e.ImportPDFPage(page, 1.0, 1.0) < 0)
        return false;
    return e.CloseFile();
}

// A PDF written object by object, object n being `bodies[n - 1]` (object 1
// the catalog), with a right cross-reference table.
QByteArray rawPdf(const QList<QByteArray>& bodies, const QByteArray& version = "1.4")
{
    QByteArray pdf = "%PDF-" + version + "\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < bodies.size(); ++i) {
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + bodies.at(i) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(bodies.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(bodies.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

QByteArray rawStream(const QByteArray& data, const QByteArray& keys = QByteArray())
{
    return "<< /Length " + QByteArray::number(data.size()) + keys + " >>\nstream\n" + data + "\nendstream";
}

const QByteArray kHelvetica = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";

// `pages` pages showing "Body <n>" in Helvetica (object 3), page n being
// object 2n + 2 with its content 2n + 3, each with `pageKeys`, the
// objects `more` numbered on from them.
QList<QByteArray> bodyPages(int pages, const QByteArray& count, const QByteArray& pageKeys,
                            const QList<QByteArray>& more = {})
{
    QList<QByteArray> bodies{"<< /Type /Catalog /Pages 2 0 R >>", QByteArray(), kHelvetica};
    QByteArray kids;
    for (int i = 1; i <= pages; ++i) {
        kids += QByteArray::number(2 * i + 2) + " 0 R ";
        bodies << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents "
                      + QByteArray::number(2 * i + 3) + " 0 R " + pageKeys + " >>"
               << rawStream("BT /F1 12 Tf 72 600 Td (Body " + QByteArray::number(i) + ") Tj ET");
    }
    bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + count + " >>";
    return bodies + more;
}

// The text of every page of `path` as poppler reads it, page by page.
QStringList pageTexts(const QString& path)
{
    QStringList texts;
    for (int page = 1; page <= vellox_test::pdfPageCount(path); ++page)
        texts << vellox_test::pdfText(path, page).simplified();
    return texts;
}

// What a program prints, run on `args`.
QString output(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

class WhatReadersShowTest : public PlainTestCase
{
    Q_OBJECT
private slots:
    // An annotation without a stored appearance, which readers draw as its
    // kind and keys say, stays an annotation in the copy and in its pieces:
    // the copy shows all the source shows, and the stamp.
    void annotationWithoutAppearance_data()
    {
        QTest::addColumn<QByteArray>("annotation");
        QTest::newRow("highlight") << QByteArray("/Subtype /Highlight /Rect [300 590 460 620] "
                                                 "/QuadPoints [300 620 460 620 300 590 460 590] /C [1 1 0]");
        QTest::newRow("strike-out") << QByteArray("/Subtype /StrikeOut /Rect [300 590 460 620] "
                                                  "/QuadPoints [300 620 460 620 300 590 460 590] /C [1 0 0]");
        QTest::newRow("sticky note") << QByteArray("/Subtype /Text /Rect [300 590 320 610] /C [0 0 1] /Name /Comment "
                                                   "/Contents (Note)");
        QTest::newRow("free text") << QByteArray("/Subtype /FreeText /Rect [300 590 460 620] "
                                                 "/DA (0 0 1 rg /Helv 12 Tf) /Contents (Remark)");
        QTest::newRow("ink") << QByteArray("/Subtype /Ink /Rect [300 590 460 660] "
                                           "/InkList [[300 600 350 650 400 600 450 650]] /C [0 0.5 0] /BS << /W 3 >>");
        QTest::newRow("square") << QByteArray("/Subtype /Square /Rect [300 590 460 660] /C [1 0 0] /IC [0 0 1] "
                                              "/BS << /W 4 >>");
    }
    void annotationWithoutAppearance()
    {
        QFETCH(QByteArray, annotation);
        // Both pages show it, and an annotation with an appearance, which is
        // flattened.
        const QByteArray square = rawStream("0 0 1 rg 0 0 20 20 re f", " /Type /XObject /Subtype /Form /BBox [0 0 20 20]");
        const QString src = tempPath("src.pdf");
        QVERIFY(vellox_test::writeFile(
            src, rawPdf(bodyPages(2, "2", "/Resources << /Font << /F1 3 0 R >> >> /Annots [8 0 R 9 0 R]",
                                  {"<< /Type /Annot " + annotation + " /F 4 >>",
                                   "<< /Type /Annot /Subtype /Square /Rect [100 700 120 720] /F 4 /AP << /N 10 0 R >> >>",
                                   square}))));
        const QImage before = render(src, 1);
        // (poppler draws the annotation: the page differs from one without it)
        const QString bare = tempPath("bare.pdf");
        QVERIFY(vellox_test::writeFile(
            bare, rawPdf(bodyPages(1, "1", "/Resources << /Font << /F1 3 0 R >> >> /Annots [6 0 R]",
                                   {"<< /Type /Annot /Subtype /Square /Rect [100 700 120 720] /F 4 /AP << /N 7 0 R >> >>",
                                    square}))));
        QVERIFY(!changedOutside(render(bare, 1), before, kStampArea).isEmpty());

        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY2(stampFile(e, src, out), qPrintable(e.GetErrorMessage()));
        const QStringList shown = pageTexts(src);
        QCOMPARE(shown.size(), 2);
        QCOMPARE(pageTexts(out), QStringList({shown[0] + " STAMP1", shown[1] + " STAMP2"}));
        const QString changed = changedOutside(before, render(out, 1), kStampArea);
        QVERIFY2(changed.isEmpty(), qPrintable("the copy differs " + changed));
        QVERIFY(!changedOutside(before, render(out, 1), QRect()).isEmpty());  // the stamp shows
        // A piece of the split shows the same.
        const QString piece = tempPath("piece.pdf");
        QVERIFY(pieceOf(out, 1, piece));
        QCOMPARE(pageTexts(piece), QStringList({shown[0] + " STAMP1"}));
        QVERIFY(changedOutside(render(out, 1), render(piece, 1), QRect()).isEmpty());
    }

    // A key without its value in a page's resources or fonts: QPDF ends the
    // dictionary there, readers read on, taking what follows for more of
    // it (poppler, MuPDF and Ghostscript show the text drawn with the
    // fonts given after it, which a copy would lose). The file is refused,
    // naming the page, whether or not the page has annotations to flatten.
    void resourcesEndedEarly_data()
    {
        QTest::addColumn<QByteArray>("resources");
        QTest::addColumn<bool>("inPage");     // written in the page dictionary, not as an object of its own
        QTest::addColumn<bool>("annotated");  // the page also shows an annotation
        QTest::addColumn<bool>("shown");      // poppler shows the source's text
        for (const bool inPage : {false, true}) {
            const char* where = inPage ? "in the page" : "an object of its own";
            QTest::addRow("a pattern without value, %s", where)
                << QByteArray("<< /Pattern << >> /F >> /Font << /F1 3 0 R >> >>") << inPage << false << true;
            QTest::addRow("a font without value, %s", where)
                << QByteArray("<< /Font << /F0 >> /F1 3 0 R >> >>") << inPage << false << true;
            QTest::addRow("a font without value, annotated, %s", where)
                << QByteArray("<< /Font << /F0 >> /F1 3 0 R >> >>") << inPage << true << true;
        }
        // (Readers read on into the next object: poppler shows nothing of
        // page 1, QPDF all of it.)
        QTest::newRow("a key without value after the fonts")
            << QByteArray("<< /Font << /F1 3 0 R >> /Pattern >>") << false << false << false;
    }
    void resourcesEndedEarly()
    {
        QFETCH(QByteArray, resources);
        QFETCH(bool, inPage);
        QFETCH(bool, annotated);
        QFETCH(bool, shown);
        const QByteArray annots =
            annotated ? " /Annots [<< /Type /Annot /Subtype /Square /Rect [300 700 320 720] /F 4 /AP << /N 9 0 R >> >>]"
                      : "";
        const QList<QByteArray> more{resources, rawStream("0 0 1 rg 0 0 20 20 re f",
                                                          " /Type /XObject /Subtype /Form /BBox [0 0 20 20]")};
        const QString src = tempPath("src.pdf");
        QVERIFY(vellox_test::writeFile(
            src, rawPdf(bodyPages(2, "2", (inPage ? "/Resources " + resources : QByteArray("/Resources 8 0 R")) + annots,
                                  more))));
        QCOMPARE(vellox_test::pdfText(src, 1).contains("Body 1"), shown);
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY(!stampFile(e, src, out));
        QCOMPARE(e.reports.last().code, int(PdfEngine::kErrDamaged));
        QCOMPARE(e.GetErrorFinding().kind, PdfFinding::ResourcesEndedEarly);
        QCOMPARE(e.GetErrorFinding().page, 1);
        QCOMPARE(otherFiles(tempDir(), {"src.pdf"}), QStringList());
    }

    // A page the file's last update marks free while the page tree still
    // lists it: poppler shows the page (found where the file still holds
    // it, or blank), MuPDF a blank page there, Ghostscript stops before
    // it. Readers disagree on the pages: the file is refused, naming the
    // page.
    void pageMarkedFree_data()
    {
        QTest::addColumn<bool>("held");
        QTest::newRow("the file still holds the page") << true;
        QTest::newRow("the file holds it no more") << false;
    }
    void pageMarkedFree()
    {
        QFETCH(bool, held);
        QByteArray pdf = rawPdf(bodyPages(3, "3", "/Resources << /Font << /F1 3 0 R >> >>"));
        if (!held)
            pdf.replace("\n6 0 obj", "\n6 0 obx");
        // The update: object 6, page 2, free.
        const qsizetype at = pdf.lastIndexOf("startxref\n") + 10;
        const QByteArray previous = pdf.mid(at, pdf.indexOf('\n', at) - at);
        const qsizetype update = pdf.size();
        pdf += "xref\n0 1\n0000000000 65535 f \n6 1\n0000000000 00001 f \ntrailer\n<< /Size 10 /Root 1 0 R /Prev "
            + previous + " >>\nstartxref\n" + QByteArray::number(update) + "\n%%EOF\n";
        const QString src = tempPath("src.pdf");
        QVERIFY(vellox_test::writeFile(src, pdf));
        QCOMPARE(vellox_test::pdfPageCount(src), 3);
        QCOMPARE(vellox_test::pdfText(src, 2).contains("Body 2"), held);
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY(!stampFile(e, src, out));
        QCOMPARE(e.reports.last().code, int(PdfEngine::kErrDamaged));
        QCOMPARE(e.GetErrorFinding().kind, PdfFinding::PageFreed);
        QCOMPARE(e.GetErrorFinding().page, 2);
        QCOMPARE(otherFiles(tempDir(), {"src.pdf"}), QStringList());
    }

    // A page count below the pages the tree lists: poppler and MuPDF show
    // that many pages (or none, for a count they cannot read), Ghostscript
    // every page listed. Readers disagree on the pages: the file is
    // refused, naming the count. A count at or above the pages listed
    // loses nothing: the copy holds every page, counted right.
    void pageCountReadersDisagreeOn_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<QByteArray>("count");
        QTest::addColumn<bool>("refused");
        QTest::newRow("1.0e400 over 11") << 11 << QByteArray("1.0e400") << true;
        QTest::newRow("2e0 over 3") << 3 << QByteArray("2e0") << true;
        QTest::newRow("2 over 3") << 3 << QByteArray("2") << true;
        QTest::newRow("1.5 over 3") << 3 << QByteArray("1.5") << true;
        QTest::newRow("3.0 over 3") << 3 << QByteArray("3.0") << false;
        QTest::newRow("40 over 3") << 3 << QByteArray("40") << false;
    }
    void pageCountReadersDisagreeOn()
    {
        QFETCH(int, pages);
        QFETCH(QByteArray, count);
        QFETCH(bool, refused);
        const QString src = tempPath("src.pdf");
        QVERIFY(vellox_test::writeFile(src, rawPdf(bodyPages(pages, count, "/Resources << /Font << /F1 3 0 R >> >>"))));
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        const bool written = stampFile(e, src, out);
        if (!refused) {
            QVERIFY2(written, qPrintable(e.GetErrorMessage()));
            QCOMPARE(pageTexts(out), QStringList({"Body 1 STAMP1", "Body 2 STAMP2", "Body 3 STAMP3"}));
            return;
        }
        QVERIFY(!written);
        QCOMPARE(e.reports.last().code, int(PdfEngine::kErrDamaged));
        QCOMPARE(e.GetErrorFinding().kind, PdfFinding::PagesCountedFewer);
        QCOMPARE(e.GetErrorFinding().part, PdfFinding::PageTree);
        QCOMPARE(otherFiles(tempDir(), {"src.pdf"}), QStringList());
    }

    // A source that claims PDF/A conformance in its metadata: the copy
    // (PDF 1.5 with object streams, a stamp drawn in device colours, a
    // producer its metadata does not name) cannot keep the claim. The
    // claim is taken out of the copy's metadata, the rest of which stays,
    // and a warning says so, naming the file.
    void pdfaClaimDropped_data()
    {
        QTest::addColumn<QByteArray>("claim");
        QTest::newRow("as attributes") << QByteArray("<rdf:Description rdf:about=\"\" "
                                                     "xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\" "
                                                     "pdfaid:part=\"1\" pdfaid:conformance=\"B\"/>");
        QTest::newRow("as elements") << QByteArray("<rdf:Description rdf:about=\"\" "
                                                   "xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">"
                                                   "<pdfaid:part>1</pdfaid:part><pdfaid:conformance>B</pdfaid:conformance>"
                                                   "</rdf:Description>");
        QTest::newRow("no claim") << QByteArray();
    }
    void pdfaClaimDropped()
    {
        QFETCH(QByteArray, claim);
        QFile profile(QStringLiteral(VELLOX_SOURCE_DIR "/resources/sRGB.icc"));
        QVERIFY(profile.open(QIODevice::ReadOnly));
        const QByteArray xmp = "<?xpacket begin=\"\xef\xbb\xbf\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
                               "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                               "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                               + claim
                               + "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
                                 "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Exhibit</rdf:li></rdf:Alt></dc:title>"
                                 "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
        QList<QByteArray> bodies = bodyPages(1, "1", "/Resources << /Font << /F1 3 0 R >> >>",
                                             {rawStream(xmp, " /Type /Metadata /Subtype /XML"),
                                              rawStream(profile.readAll(), " /N 3")});
        bodies[0] = "<< /Type /Catalog /Pages 2 0 R /Metadata 6 0 R /OutputIntents [<< /Type /OutputIntent "
                    "/S /GTS_PDFA1 /OutputConditionIdentifier (sRGB) /DestOutputProfile 7 0 R >>] >>";
        const QString src = tempPath("src.pdf");
        QVERIFY(vellox_test::writeFile(src, rawPdf(bodies)));
        QCOMPARE(output("pdfinfo", {"-meta", src}).contains("pdfaid"), !claim.isEmpty());
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY2(stampFile(e, src, out), qPrintable(e.GetErrorMessage()));
        QCOMPARE(pageTexts(out), QStringList({"Body 1 STAMP1"}));
        const QString meta = output("pdfinfo", {"-meta", out});
        QVERIFY2(!meta.contains("pdfaid") && meta.contains("Exhibit"), qPrintable(meta));
        if (claim.isEmpty()) {
            QVERIFY2(e.reports.isEmpty(), qPrintable(e.reports.value(0).message));
            return;
        }
        QCOMPARE(e.reports.size(), 1);
        QCOMPARE(e.reports.first().code, int(PdfEngine::kErrConformance));
        QCOMPARE(e.GetErrorFinding().kind, PdfFinding::ConformanceDropped);
        QCOMPARE(e.GetErrorFinding().word, QStringLiteral("PDF/A-1B"));
    }
};

VELLOX_TEST(WhatReadersShowTest)
#include "test_engine_shown.moc"

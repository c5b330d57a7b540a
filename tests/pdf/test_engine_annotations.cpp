#include "test_case.h"

#include "engine_test_support.h"
#include "pdf/content_scan.h"
#include "pdf/pdf_engine.h"
#include "pdf_fixtures.h"
#include "hostile_pdfs.h"
#include "file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QRawFont>
#include <functional>
#include <unistd.h>
#include <zlib.h>
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

using namespace pdf_fixtures;
using namespace engine_test;
using Word = vellox_test::PdfWord;
using vellox_test::findWord;

// Annotations and form fields flattened into the page under the stamp.
class EngineAnnotationsTest : public PlainTestCase
{
    Q_OBJECT
private slots:
    // Annotations listed beyond all reason, on a page or over the document,
    // make the source damaged: refused before any time is spent on them.
    void annotationBombs_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("distinct");
        QTest::addColumn<int>("repeats");
        QTest::addColumn<int>("found");
        QTest::newRow("one page listing 100 annotations 1,001 times") << 1 << 100 << 1001 << int(PdfFinding::PageAnnotations);
        QTest::newRow("1,001 pages sharing a list of 1,000") << 1001 << 1000 << 1 << int(PdfFinding::DocumentAnnotations);
    }
    void annotationBombs()
    {
        QFETCH(int, pages);
        QFETCH(int, distinct);
        QFETCH(int, repeats);
        QFETCH(int, found);
        const QString src = tempPath("src.pdf");
        QVERIFY(hostile_pdfs::annotated(src, pages, distinct, repeats));
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY(!stampFile(e, src, out, drawSmallStamp));
        QVERIFY(e.hasError(PdfEngine::kErrDamaged));
        QCOMPARE(int(e.GetErrorFinding().kind), found);
        QCOMPARE(otherFiles(tempDir(), {"src.pdf"}), QStringList());
    }

    // An annotation listed several times on a page is drawn there once.
    void repeatedAnnotationFlattenedOnce()
    {
        const QString src = tempPath("src.pdf");
        QVERIFY(hostile_pdfs::annotated(src, 2, 3, 4, false));
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY2(stampFile(e, src, out, drawSmallStamp), qPrintable(e.GetErrorMessage()));
        QPDF pdf;
        pdf.processFile(QFile::encodeName(out).constData());
        for (QPDFObjectHandle page : pdf.getAllPages()) {
            QVERIFY(!page.hasKey("/Annots"));
            QCOMPARE(int(page.getKey("/Resources").getKey("/XObject").getKeys().size()), 3);
        }
        for (int page = 1; page <= 2; ++page) {
            QVERIFY(vellox_test::pdfText(out, page).contains(QString("STAMP%1").arg(page)));
            // The first square (x 40..48, y 440..448) is page content now.
            const QImage img = render(out, page);
            QCOMPARE(img.pixelColor(44, img.height() - 444), QColor(Qt::blue));
        }
    }

    // A font entry that is null as readers take it (null itself, or a
    // reference to an object that holds null, to a free object or to one
    // the file lacks) is no font, as if it were left out: the page goes
    // into the copy, stamped or not, without a word. An object the file
    // holds there but that cannot be read is damage, and refused.
    void nullFontEntries_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<bool>("stamped");
        QTest::addColumn<bool>("refused");
        for (const bool stamped : {true, false}) {
            const char* how = stamped ? "stamped" : "not stamped";
            QTest::addRow("null, %s", how) << QByteArray("null") << stamped << false;
            QTest::addRow("an object holding null, %s", how) << QByteArray("7 0 R") << stamped << false;
            QTest::addRow("a free object, %s", how) << QByteArray("8 0 R") << stamped << false;
            QTest::addRow("a missing object, %s", how) << QByteArray("99 0 R") << stamped << false;
            QTest::addRow("an object that cannot be read, %s", how) << QByteArray("9 0 R") << stamped << true;
        }
    }
    void nullFontEntries()
    {
        QFETCH(QByteArray, entry);
        QFETCH(bool, stamped);
        QFETCH(bool, refused);
        const QByteArray fonts = " /Resources << /Font << /F1 6 0 R /F2 " + entry + " >> >>";
        QByteArray pdf = rawPdf(
            {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 6 0 R >> >> "
             "/Contents 5 0 R >>",
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842]" + fonts + " /Contents 10 0 R >>",
             rawStream("BT /F1 12 Tf 72 400 Td (Body 1) Tj ET"),
             "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>", "null", "null",
             refused ? "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Enc) Tj ET\nendstream" : "null",
             rawStream("BT /F1 12 Tf 72 400 Td (Body 2) Tj ET")});
        // Object 8 is free in the cross-reference table.
        const qsizetype table = pdf.indexOf("xref\n");
        const qsizetype line = table + 10 + 20 * 8;  // "xref\n0 11\n", then 20 bytes an entry
        QVERIFY(pdf.mid(line + 17, 1) == "n");
        pdf[line + 17] = 'f';
        const QString src = tempPath("src.pdf");
        QVERIFY(vellox_test::writeFile(src, pdf));
        QVERIFY(vellox_test::pdfText(src, 2).contains("Body 2"));
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        const bool written = stampFile(e, src, out, [&](PdfEngine& en, int page) {
            if (stamped || page == 1)
                drawSmallStamp(en, page);
        });
        QCOMPARE(written, !refused);
        if (refused) {
            QVERIFY(e.hasError(PdfEngine::kErrDamaged));
            QCOMPARE(e.GetErrorFinding().page, 2);
            QCOMPARE(int(e.GetErrorFinding().part), int(PdfFinding::Font));
            QCOMPARE(otherFiles(tempDir(), {"src.pdf"}), QStringList());
            return;
        }
        QVERIFY2(e.reports.isEmpty(), qPrintable(e.reports.value(0).message));
        QVERIFY(vellox_test::pdfText(out, 2).contains("Body 2"));
        QCOMPARE(vellox_test::pdfText(out, 2).contains("STAMP2"), stamped);
    }

    // A widget annotation that the form's list of fields does not reach
    // (or with no form at all), or reaches twice, is no damage, nor an
    // entry of the list that is no field: the widget is flattened like
    // any other, without a warning.
    void widgetOutsideTheForm_data()
    {
        QTest::addColumn<QByteArray>("form");
        QTest::addColumn<QByteArray>("field");
        QTest::newRow("no form") << QByteArray() << QByteArray();
        QTest::newRow("a form that does not list it") << QByteArray(" /AcroForm << /Fields [] >>") << QByteArray();
        QTest::newRow("a form listing it twice and a stream")
            << QByteArray(" /AcroForm << /Fields [5 0 R 5 0 R 4 0 R] >>") << QByteArray();
        // Appearances made anew leave a button with no choice made as it
        // stands: no value is set, nothing is repaired.
        const QByteArray remade = " /AcroForm << /Fields [5 0 R] /NeedAppearances true >>";
        QTest::newRow("appearances made anew, a check box with no value") << remade << QByteArray();
        QTest::newRow("appearances made anew, a radio button with no value") << remade << QByteArray(" /Ff 49152");
    }
    void widgetOutsideTheForm()
    {
        QFETCH(QByteArray, form);
        QFETCH(QByteArray, field);
        const QString src = tempPath("src.pdf");
        QByteArray look = rawStream("0 0 1 rg 0 0 8 8 re f");
        look.replace("<< /Length", "<< /Type /XObject /Subtype /Form /BBox [0 0 8 8] /Length");
        QVERIFY(vellox_test::writeFile(
            src, rawPdf({"<< /Type /Catalog /Pages 2 0 R" + form + " >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Annots [5 0 R] >>",
                         rawStream("0 0 0 rg 100 100 8 8 re f"),
                         "<< /Type /Annot /Subtype /Widget /FT /Btn /T (tip) /F 4 /Rect [40 440 48 448] "
                         "/AP << /N 6 0 R >>" + field + " >>",
                         look})));
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY2(stampFile(e, src, out, drawSmallStamp), qPrintable(e.GetErrorMessage()));
        stampedWithTheButton(e, out);
    }

    // A page whose resources QPDF cannot read (a stray ")"), while poppler
    // shows the page's text, is refused, naming it, whether or not a page
    // of the file has an annotation: flattening, which would give the page
    // empty resources of its own, never runs before the page is judged.
    void damagedPageWithAnnotations_data()
    {
        QTest::addColumn<bool>("link");
        QTest::addColumn<bool>("stamped");
        QTest::newRow("no annotation, stamped") << false << true;
        QTest::newRow("no annotation, not stamped") << false << false;
        QTest::newRow("a link on page 1, stamped") << true << true;
        QTest::newRow("a link on page 1, not stamped") << true << false;
    }
    void damagedPageWithAnnotations()
    {
        QFETCH(bool, link);
        QFETCH(bool, stamped);
        const QByteArray annots = link ? " /Annots [<< /Type /Annot /Subtype /Link /Rect [72 390 150 420] "
                                         "/A << /S /URI /URI (https://example.org/) >> >>]"
                                       : "";
        const QString src = tempPath("src.pdf");
        QVERIFY(vellox_test::writeFile(
            src, rawPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 6 0 R >> "
                         ">> /Contents 5 0 R" + annots + " >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources 7 0 R /Contents 8 0 R >>",
                         rawStream("BT /F1 12 Tf 72 400 Td (Body 1) Tj ET"),
                         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
                         "<< /Font << /F1 6 0 R >> /X [1 2 ) >>", rawStream("BT /F1 12 Tf 72 400 Td (Body 2) Tj ET")})));
        QVERIFY(vellox_test::pdfText(src, 2).contains("Body 2"));
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY(!stampFile(e, src, out, [&](PdfEngine& en, int page) {
            if (stamped || page == 1)
                drawSmallStamp(en, page);
        }));
        QVERIFY(e.hasError(PdfEngine::kErrDamaged));
        QCOMPARE(int(e.GetErrorFinding().kind), int(PdfFinding::FontsUnreadable));
        QCOMPARE(e.GetErrorFinding().page, 2);
        QCOMPARE(otherFiles(tempDir(), {"src.pdf"}), QStringList());
    }

    // An entry of a page's annotations that is no annotation shows
    // nothing, in readers as in the copy: it is left out without a word.
    void entryThatIsNoAnnotation()
    {
        const QString plain = tempPath("plain.pdf");
        QVERIFY(hostile_pdfs::annotated(plain, 1, 2, 1, false));
        const QString src = tempPath("src.pdf");
        {
            QPDF pdf;
            pdf.processFile(QFile::encodeName(plain).constData());
            QPDFObjectHandle page = pdf.getAllPages().at(0);
            page.getKey("/Annots").appendItem(QPDFObjectHandle::parse("(not an annotation)"));
            const QByteArray name = QFile::encodeName(src);
            QPDFWriter w(pdf, name.constData());
            w.write();
        }
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY(stampFile(e, src, out, drawSmallStamp));
        stampedWithTheButton(e, out);
    }

private:
    // The copy `out` was made without a word, shows the stamp, and draws
    // the form's button (blue, at 40 440) as its appearance has it.
    void stampedWithTheButton(const RecordingEngine& e, const QString& out)
    {
        QVERIFY2(e.reports.isEmpty(), qPrintable(e.reports.value(0).message));
        QVERIFY(vellox_test::pdfText(out, 1).contains("STAMP1"));
        const QImage img = render(out, 1);
        QCOMPARE(img.pixelColor(44, img.height() - 444), QColor(Qt::blue));
    }
};

VELLOX_TEST(EngineAnnotationsTest)
#include "test_engine_annotations.moc"

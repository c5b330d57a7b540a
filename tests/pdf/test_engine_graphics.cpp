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

// The page's own content and the stamp drawn over it: graphic state isolated,
// content that would hide the stamp, operators short of operands, colour
// profiles, circles.
class EngineGraphicsTest : public PlainTestCase
{
    Q_OBJECT
private slots:
    // The page's own content is isolated: whatever graphic state it leaves
    // open or closes too often, the stamp lands where it is drawn, and nothing
    // outside the stamp changes.
    void fidelity_data()
    {
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<bool>("inPageStream");
        QTest::addColumn<bool>("uncompressed");
        QTest::newRow("balanced") << QByteArray() << false << false;
        QTest::newRow("q left open with a scale") << QByteArray("q 3 0 0 3 0 0 cm 0 0 1 rg q 2 w") << false << false;
        QTest::newRow("surplus Q") << QByteArray("Q Q 1 0 0 1 300 300 cm") << false << false;
        QTest::newRow("operators in strings and comments") << QByteArray("BT (q q \\) q) Tj ET % q q q\n") << false << false;
        // Read as poppler reads them: a q right after a number is one, one in
        // an array is none, and inline-image data of a known size holds
        // none.
        QTest::newRow("q after a number left open with a scale") << QByteArray("1q 3 0 0 3 0 0 cm") << false << false;
        QTest::newRow("q in an array, surplus Q") << QByteArray("[q] Q 1 0 0 1 300 300 cm") << false << false;
        QTest::newRow("inline image whose data holds EI and Q")
            << QByteArray("q 3 0 0 3 0 0 cm BI /W 8 /H 1 /BPC 8 /CS /G ID  EI Q xx\nEI\n") << false << false;
        // The page's content in one stream is joined with the stamp when the
        // document is written.
        QTest::newRow("surplus Q, one stream") << QByteArray("Q Q 1 0 0 1 300 300 cm") << true << false;
        QTest::newRow("q left open, one uncompressed stream") << QByteArray("q 3 0 0 3 0 0 cm 0 0 1 rg q 2 w") << true
                                                              << true;
        QByteArray longContent;  // compressed in many blocks
        quint32 n = 12345;
        for (int i = 0; i < 12000; ++i) {
            n = n * 1103515245u + 12345u;
            longContent += "q " + QByteArray::number(n % 997) + " 0 0 1 0 0 cm Q % " + QByteArray::number(n, 36) + "\n";
        }
        QTest::newRow("long content, one stream") << longContent + "q 2 0 0 2 0 0 cm" << true << false;
    }
    void fidelity()
    {
        QFETCH(QByteArray, extra);
        QFETCH(bool, inPageStream);
        QFETCH(bool, uncompressed);
        PageSetup setup;
        setup.extraContent = extra;
        setup.extraInPageStream = inPageStream;
        setup.uncompressed = uncompressed;
        const QString src = tempPath("src.pdf");
        QVERIFY(makePdf(src, 2, setup));
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY(stampFile(e, src, out, drawSmallStamp));
        QVERIFY2(e.reports.isEmpty(), qPrintable(e.reports.value(0).message));

        for (int page = 1; page <= 2; ++page) {
            const QImage before = render(src, page);
            const QImage after = render(out, page);
            const QRect stamp(0, before.height() - 110, 210, 110);  // bottom-left corner
            int changedInside = 0;
            const QString changed = changedOutside(before, after, stamp, &changedInside);
            QVERIFY2(changed.isEmpty(), qPrintable(QString("page %1 %2").arg(page).arg(changed)));
            QVERIFY(changedInside > 100);
            const QList<Word> ws = vellox_test::pdfWords(out, page);
            const Word* w = findWord(ws, QString("STAMP%1").arg(page));
            QVERIFY(w);
            QVERIFY2(qAbs(w->box.left() - 40) < 2, qPrintable(QString::number(w->box.left())));
        }
    }

    // The stamp starts with a path of its own. A path the page builds and
    // never paints (the current path is no part of the graphic state, and
    // the Q that close the page's content keep it), or a clip it asks for
    // and never applies, leaves the stamp as it is on a page without them:
    // the stamped page renders as the stamped plain page, pixel for pixel,
    // the stamp and the page around it alike.
    void stampStartsWithAFreshPath_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("inPageStream");
        QTest::newRow("a line never painted") << QByteArray("100 100 m 500 700 l") << false;
        QTest::newRow("a curve never painted, in the page's stream")
            << QByteArray("100 100 m 200 600 400 0 500 700 c") << true;
        QTest::newRow("a path left open in a text object") << QByteArray("BT 100 100 m 500 700 l ET") << false;
        QTest::newRow("a path in a text object never ended") << QByteArray("BT 100 100 m 500 700 l") << true;
        QTest::newRow("a path inside a saved state") << QByteArray("q 100 100 m 500 700 l Q") << false;
        QTest::newRow("a clip never applied") << QByteArray("300 300 10 10 re W") << false;
    }
    void stampStartsWithAFreshPath() { stampedAsPlainPage(false); }

    // Marked-content sections the page leaves open are closed before the
    // stamp: one on a layer that is off would hide it. The stamped page
    // renders as the stamped page without the hidden drawing, pixel for
    // pixel, the stamp and the page around it alike.
    void stampOutsideOpenSections_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("inPageStream");
        const QByteArray hidden = " 0 0 1 rg 0 0 595 842 re f";
        QTest::newRow("a layer that is off left open") << "/OC /Off BDC" + hidden << false;
        QTest::newRow("a layer that is off left open, in the page's stream") << "/OC /Off BDC" + hidden << true;
        QTest::newRow("a section without properties left open") << QByteArray("/Tag BMC 5 w") << false;
        QTest::newRow("two nested left open") << "/OC /Off BDC /Tag BMC" + hidden << true;
        QTest::newRow("open inside a saved state left open") << "q /OC /Off BDC" + hidden << false;
        QTest::newRow("stray EMC before a section left open") << "EMC EMC /OC /Off BDC" + hidden << true;
        QTest::newRow("balanced sections") << "/OC /Off BDC" + hidden + " EMC /Tag BMC EMC" << false;
    }
    void stampOutsideOpenSections() { stampedAsPlainPage(true); }

    // Graphic states unbalanced far beyond any real page are isolated all the
    // same; past the engine's bound (a hostile page) the isolation stops
    // there, the page is reported as damaged and the document still written.
    void absurdImbalance_data()
    {
        QTest::addColumn<QByteArray>("op");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("bounded");
        QTest::newRow("surplus Q") << QByteArray("Q\n") << 100000 << false;
        QTest::newRow("q left open") << QByteArray("q\n") << 100000 << false;
        QTest::newRow("surplus Q past the bound") << QByteArray("Q\n") << (1 << 20) + 10 << true;
        QTest::newRow("q left open past the bound") << QByteArray("q\n") << (1 << 20) + 10 << true;
    }
    void absurdImbalance()
    {
        QFETCH(QByteArray, op);
        QFETCH(int, count);
        QFETCH(bool, bounded);
        PageSetup setup;
        setup.extraContent = op.repeated(count);
        const QString src = tempPath("src.pdf");
        QVERIFY(makePdf(src, 2, setup));
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY(stampFile(e, src, out, drawSmallStamp));
        QCOMPARE(e.reports.size(), bounded ? 2 : 0);
        for (const RecordingEngine::Report& r : e.reports) {
            QCOMPARE(r.code, int(PdfEngine::kErrDamaged));
            QVERIFY(r.type & PdfEngine::kWarning);
        }
        QCOMPARE(vellox_test::pdfPageCount(out), 2);
        if (!bounded)
            QVERIFY(vellox_test::pdfText(out, 2).contains("STAMP2"));
    }

    // Page content that readers do not draw to its end: it ends inside an
    // unfinished string, array, dictionary or inline image, which would take
    // in the stamp, or an operator lacks operands, where poppler stops
    // drawing the page. The page's own content is set apart, with a
    // warning: poppler shows the page's text and the stamp, on every page,
    // and draws the stamp where it was placed. An image of more than 2^31
    // bytes is not rendered: poppler spends seconds on it, and its text
    // already shows that the image took in nothing of the stamp.
    void contentThatWouldHideTheStamp_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("inPageStream");
        QTest::addColumn<bool>("rendered");
        const QList<std::pair<const char*, QByteArray>> cases{
            {"open string", "BT /F1 9 Tf (never closed"},
            {"open string, escape at the end", "(never closed \\"},
            {"open hex string", "<0041"},
            {"open array", "[1 2 (a)"},
            {"open dictionary", "/P << /MCID 0"},
            {"inline image without ID", "BI /W 1 /H 1 /BPC 8 /CS /G"},
            {"inline image without EI", "BI /W 1 /H 1 /BPC 8 /CS /G ID \x01\x02"},
            {"re with two operands", "50 50 re"},
            {"Td with one operand", "72 Td"},
            {"re with true and false", "true false re"},
            {"operands glued to the operator", "50 50re"},
            {"operator after a stray ]", "0 0 50 ] re f"},
            {"minus sign after the point, one number", "0 0 m 5.-5 l S"},
            {"inline image shorter than its size", "BI /W 20 /H 1 /BPC 8 /CS /G ID xx\nEI"},
            {"inline image of more than 2^31 bytes", "BI /W 46341 /H 46341 /BPC 8 /CS /G ID ab EI"},
            {"inline image ending at ID", "BI /W 1 /H 1 /BPC 8 /CS /G ID"},
        };
        for (const auto& [name, content] : cases) {
            const bool rendered = !QByteArray(name).contains("2^31");
            QTest::addRow("%s, own stream", name) << content << false << rendered;
            QTest::addRow("%s, in the page's stream", name) << content << true << rendered;
        }
    }
    void contentThatWouldHideTheStamp()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, inPageStream);
        QFETCH(bool, rendered);
        PageSetup setup;
        setup.extraContent = content;
        setup.extraInPageStream = inPageStream;
        const QString src = tempPath("src.pdf");
        QVERIFY(makePdf(src, 2, setup));
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY2(stampFile(e, src, out, drawSmallStamp), qPrintable(e.GetErrorMessage()));
        QCOMPARE(vellox_test::pdfPageCount(out), 2);
        for (int page = 1; page <= 2; ++page) {
            const QString text = vellox_test::pdfText(out, page);
            QVERIFY2(text.contains(QString("Sample page %1").arg(page)) && text.contains(QString("STAMP%1").arg(page)),
                     qPrintable(text));
        }
        QVERIFY(e.hasWarning());
        QVERIFY2(e.reports.first().message.contains("page 1"), qPrintable(e.reports.first().message));
        if (!rendered)
            return;
        // The stamp is drawn where it was placed: its red text.
        const QImage shown = render(out, 1);
        int red = 0;
        for (int x = 40; x < 100; ++x)
            for (int y = shown.height() - 34; y < shown.height() - 18; ++y)
                red += qRed(shown.pixel(x, y)) > 150 && qGreen(shown.pixel(x, y)) < 100;
        QVERIFY2(red > 20, qPrintable(QString::number(red)));
    }

    // Each standard operator that takes operands, given one too few: poppler
    // stops drawing the source page there (the text after it is not drawn),
    // and the stamped copy shows both the page and the stamp.
    void everyOperatorShortOfOperands_data()
    {
        QTest::addColumn<QByteArray>("op");
        QTest::addColumn<int>("operands");
        for (const char* op : {"\"", "'", "BDC", "BMC", "CS", "DP", "Do", "G", "J", "K", "M", "MP", "RG", "TD", "TJ",
                               "TL", "Tc", "Td", "Tf", "Tj", "Tm", "Tr", "Ts", "Tw", "Tz", "c", "cm", "cs", "d", "d0",
                               "d1", "g", "gs", "i", "j", "k", "l", "m", "re", "rg", "ri", "sh", "v", "w", "y"})
            QTest::newRow(op) << QByteArray(op) << ContentScanner::operandsOf(op);
    }
    void everyOperatorShortOfOperands()
    {
        QFETCH(QByteArray, op);
        QFETCH(int, operands);
        QVERIFY(operands >= 1);
        PageSetup setup;
        setup.extraContent = QByteArray("1 ").repeated(operands - 1) + op + "\nBT /VxNone 12 Tf 72 72 Td ET";
        const QString src = tempPath("src.pdf");
        QVERIFY(makePdf(src, 1, setup));
        // Poppler stops at the operator: the end of the source page, a
        // rectangle drawn after it, is not drawn.
        const QString marked = tempPath("marked.pdf");
        setup.extraContent += "\n0 0 1 rg 0 0 40 40 re f";
        QVERIFY(makePdf(marked, 1, setup));
        const QImage source = render(marked, 1);
        QVERIFY2(qBlue(source.pixel(10, source.height() - 10)) > 200 && qRed(source.pixel(10, source.height() - 10)) > 200,
                 "poppler drew past the operator");
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY2(stampFile(e, src, out, drawSmallStamp), qPrintable(e.GetErrorMessage()));
        const QString text = vellox_test::pdfText(out, 1);
        QVERIFY2(text.contains("Sample page 1") && text.contains("STAMP1"), qPrintable(text));
    }

    // A page colour space whose ICC profile cannot be read asks for one; the
    // profile given replaces it in the output.
    void unreadableColourProfile()
    {
        const QString plain = tempPath("plain.pdf");
        QVERIFY(makePdf(plain, 1));
        const QString src = tempPath("src.pdf");
        {
            QPDF pdf;
            pdf.processFile(QFile::encodeName(plain).constData());
            QPDFObjectHandle page = pdf.getAllPages().at(0);
            QPDFObjectHandle broken = pdf.makeIndirectObject(QPDFObjectHandle::newStream(&pdf, "not a profile"));
            broken.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(3));
            QPDFObjectHandle res = page.getKey("/Resources");
            QPDFObjectHandle spaces = QPDFObjectHandle::newDictionary();
            spaces.replaceKey("/CSx", QPDFObjectHandle::newArray(
                                          std::vector<QPDFObjectHandle>{QPDFObjectHandle::newName("/ICCBased"), broken}));
            res.replaceKey("/ColorSpace", spaces);
            // The writer keeps the name it is given until it is done.
            const QByteArray name = QFile::encodeName(src);
            QPDFWriter w(pdf, name.constData());
            w.write();
        }
        const QString profile = QStringLiteral(VELLOX_SOURCE_DIR "/resources/sRGB.icc");
        QVERIFY(!profile.isEmpty());
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        e.profileFile = profile;
        QVERIFY(stampFile(e, src, out, drawSmallStamp));
        QCOMPARE(e.profileTypes, QList<int>{1});
        QVERIFY(e.reports.isEmpty());
        QPDF pdf;
        pdf.processFile(QFile::encodeName(out).constData());
        QPDFObjectHandle outPage = pdf.getAllPages().at(0);
        QPDFObjectHandle cs = outPage.getKey("/Resources").getKey("/ColorSpace").getKey("/CSx");
        const std::shared_ptr<Buffer> data = cs.getArrayItem(1).getStreamData();
        QFile f(profile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(data->getBuffer()), qsizetype(data->getSize())), f.readAll());
    }

    // A page whose content is an empty stream, stored as it is or
    // compressed, takes the stamp like any other page.
    void emptyContent_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("stored") << QByteArray("<< /Length 0 >>\nstream\n\nendstream");
        QTest::newRow("compressed") << QByteArray("<< /Length 0 /Filter /FlateDecode >>\nstream\n\nendstream");
    }
    void emptyContent()
    {
        QFETCH(QByteArray, content);
        const QString src = tempPath("src.pdf");
        QVERIFY(vellox_test::writeFile(
            src, rawPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R >>", content})));
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY2(stampFile(e, src, out, drawSmallStamp), qPrintable(e.GetErrorMessage()));
        QVERIFY(!e.hasWarning());
        QCOMPARE(vellox_test::pdfPageCount(out), 1);
        QCOMPARE(vellox_test::pdfText(out, 1).simplified(), QStringLiteral("STAMP1"));
    }

    // Circles drawn again in the places of earlier ones, on the same page and
    // on the next, among more circles than a stamp draws, each in its own
    // colour: poppler shows each filled where it was asked for, in its colour.
    void circlesDrawnAgain()
    {
        struct Circle
        {
            double x, y, radius;
            QColor colour;
        };
        const QList<Circle> circles = {{100, 700, 20, QColor(255, 0, 0)},    {200, 700, 20, QColor(0, 128, 0)},
                                       {300, 700, 30, QColor(0, 0, 255)},    {100, 500, 30, QColor(200, 100, 50)},
                                       {200, 500, 25, QColor(1, 254, 127)},  {300, 500, 25, QColor(90, 90, 90)},
                                       {100, 300, 20, QColor(255, 255, 0)}};
        // Page 1 draws each once and the first again; page 2 the same places
        // in another order, two at another radius.
        const QList<QList<int>> order = {{0, 1, 2, 3, 4, 5, 6, 0}, {6, 5, 0, 2, 1, 4, 3}};
        const QString src = tempPath("src.pdf");
        QVERIFY(makePdf(src, 2));
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY(stampFile(e, src, out, [&](PdfEngine& en, int page) {
            for (int k : order[page - 1]) {
                const Circle& c = circles[k];
                en.SetFillColor(PdfEngine::RGB(c.colour.red(), c.colour.green(), c.colour.blue()));
                en.DrawCircle(c.x, c.y, page == 2 && k < 2 ? c.radius / 2 : c.radius, 3);
            }
        }));
        QVERIFY2(e.reports.isEmpty(), qPrintable(e.reports.value(0).message));
        for (int page = 1; page <= 2; ++page) {
            const QImage img = render(out, page);
            for (int k = 0; k < circles.size(); ++k) {
                const Circle& c = circles[k];
                const double r = page == 2 && k < 2 ? c.radius / 2 : c.radius;
                const QColor centre = img.pixelColor(int(c.x), img.height() - int(c.y));
                QVERIFY2(std::abs(centre.red() - c.colour.red()) <= 1 && std::abs(centre.green() - c.colour.green()) <= 1 &&
                             std::abs(centre.blue() - c.colour.blue()) <= 1,
                         qPrintable(QString("page %1 circle %2: %3").arg(page).arg(k).arg(centre.name())));
                // Just inside and just outside its edge.
                QCOMPARE(img.pixelColor(int(c.x + r - 3), img.height() - int(c.y)), centre);
                QCOMPARE(img.pixelColor(int(c.x + r + 3), img.height() - int(c.y)), QColor(Qt::white));
            }
        }
    }

private:
    // The page with `content` added to its own (in the page's stream or
    // one of its own), a layer that is off given to it with `layerOff`,
    // shows as the plain page, and so does it stamped, pixel for pixel.
    void stampedAsPlainPage(bool layerOff)
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, inPageStream);
        PageSetup setup;
        setup.extraInPageStream = inPageStream;
        const QString plain = tempPath("plain.pdf");
        QVERIFY(makePdf(plain, 1, setup));
        QVERIFY(!layerOff || addLayerOff(plain));
        setup.extraContent = content;
        const QString src = tempPath("src.pdf");
        QVERIFY(makePdf(src, 1, setup));
        QVERIFY(!layerOff || addLayerOff(src));
        QCOMPARE(render(src, 1), render(plain, 1));

        const QString plainOut = tempPath("plain-out.pdf");
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY(stampFile(e, plain, plainOut, drawSmallStamp));
        QVERIFY(stampFile(e, src, out, drawSmallStamp));
        QVERIFY2(e.reports.isEmpty(), qPrintable(e.reports.value(0).message));
        const QImage stamped = render(out, 1);
        const QImage expected = render(plainOut, 1);
        const QString changed = changedOutside(expected, stamped, QRect());
        QVERIFY2(changed.isEmpty(), qPrintable(changed));
        QVERIFY(!changedOutside(render(src, 1), stamped, QRect()).isEmpty());  // the stamp is there
    }
};

VELLOX_TEST(EngineGraphicsTest)
#include "test_engine_graphics.moc"

/*
 * Checks what pages taken in from a PDF keep when the engine stamps, rewrites or splits them. Each
 * test builds a source with makePdf or a hostile fixture and drives a RecordingEngine, either
 * through stampFile or step by step: CreateNewPDF, OpenImportFile, importing, then EditPage and
 * EndPage around each drawing, and CloseFile. The written file is then read back through poppler's
 * text and word boxes, renderings, pdfinfo and qpdf. The engine's reports collect its warnings and
 * errors, and most tests require none. Word boxes come in poppler's displayed page with the origin
 * at the top left, so a distance from the bottom is taken as the shown height minus the box's
 * bottom.
 */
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
// Defined ahead of every qpdf header, so all of them in this file see the same setting.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

using namespace pdf_fixtures;
using namespace engine_test;
using Word = vellox_test::PdfWord;
using vellox_test::findWord;

// Pages imported, edited and joined: what a copy keeps, pieces of a split,
// inherited attributes, rotation and the corners the stamp goes to.
class EnginePagesTest : public PlainTestCase
{
    Q_OBJECT
private slots:
    // Pages that show one content stream each get their own stamp only, and a
    // page drawn on twice shows both drawings.
    void sharedAndRedrawnPages_data()
    {
        // When true, makePdf gives all three pages one content stream, so a stamp written into
        // that stream would show on every page.
        QTest::addColumn<bool>("shared");
        QTest::newRow("own content") << false;
        QTest::newRow("content shared by all pages") << true;
    }
    void sharedAndRedrawnPages()
    {
        QFETCH(bool, shared);
        PageSetup setup;
        setup.sharedContent = shared;
        const QString src = tempPath("src.pdf");
        QVERIFY(makePdf(src, 3, setup));
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        // The output is created before the import file is opened, all pages are taken in and the
        // import closed, and only then is each page edited between EditPage and EndPage.
        QVERIFY(e.CreateNewPDF(out));
        QCOMPARE(e.OpenImportFile(src, 0, QString()), 0);
        // Expected to return the number of pages taken in, three here.
        QCOMPARE(e.ImportPDFFile(1, 1.0, 1.0), 3);
        QVERIFY(e.CloseImportFile());
        for (int i = 1; i <= 3; ++i) {
            QVERIFY(e.EditPage(i));
            drawSmallStamp(e, i);
            QVERIFY(e.EndPage());
        }
        // Page 2 is opened a second time after its first EndPage. Its second drawing must join the
        // first, not replace it, as the STAMP2 and AGAIN checks below require.
        QVERIFY(e.EditPage(2));
        e.SetFont("Liberation Sans", 0, 12, true, 2);
        e.WriteAngleText("AGAIN", 0, 300, 20, 0, 0);
        QVERIFY(e.EndPage());
        QVERIFY(e.CloseFile());
        QVERIFY2(e.reports.isEmpty(), qPrintable(e.reports.value(0).message));
        for (int page = 1; page <= 3; ++page) {
            const QString text = vellox_test::pdfText(out, page);
            // With shared content every page shows the first page's text, since one stream serves
            // all three.
            QVERIFY2(text.contains(QString("Sample page %1").arg(shared ? 1 : page)), qPrintable(text));
            // Each page carries its own stamp and no other, even when the three pages share one
            // source stream.
            for (int other = 1; other <= 3; ++other)
                QCOMPARE(text.contains(QString("STAMP%1").arg(other)), other == page);
            QCOMPARE(text.contains("AGAIN"), page == 2);
        }
        const QList<Word> ws = vellox_test::pdfWords(out, 2);
        const Word* again = findWord(ws, "AGAIN");
        QVERIFY(again);
        // AGAIN was written at x 300 and must come out within 2 points of it.
        QVERIFY2(qAbs(again->box.left() - 300) < 2, qPrintable(QString::number(again->box.left())));
        // qpdf's structural check must pass on the written file.
        QVERIFY(pdf_fixtures::qpdfTool({"--check", out}));
    }

    // Pages, annotations, form fields, links, outlines' text and document
    // information survive stamping; flattening keeps links as links.
    void keepsDocument()
    {
        const QString src = tempPath("src.pdf");
        QVERIFY(makePdf(src, 3));
        QVERIFY(addLinkAndField(src));
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY(e.CreateNewPDF(out));
        // Document information is set right after the output is created; the Creator's non-ASCII
        // characters must come back unchanged through pdfinfo.
        QVERIFY(e.SetDocInfo(PdfEngine::diProducer, "Vellox"));
        QVERIFY(e.SetDocInfo(PdfEngine::diCreator, QString::fromUtf8("© Cabinet Ünal")));
        QCOMPARE(e.OpenImportFile(src, 0, QString()), 0);
        QCOMPARE(e.ImportPDFFile(1, 1.0, 1.0), 3);
        QVERIFY(e.CloseImportFile());
        // Two annotations after import: the link and the field's widget that addLinkAndField put
        // into the source.
        QCOMPARE(e.GetAnnotCount(), 2);
        for (int i = 1; i <= 3; ++i) {
            QVERIFY(e.EditPage(i));
            drawSmallStamp(e, i);
            QVERIFY(e.EndPage());
        }
        QVERIFY(e.CloseFile());
        QVERIFY(e.reports.isEmpty());
        QCOMPARE(vellox_test::pdfPageCount(out), 3);
        QCOMPARE(pdfinfoValue(out, "Producer"), QString("Vellox"));
        QCOMPARE(pdfinfoValue(out, "Creator"), QString::fromUtf8("© Cabinet Ünal"));
        QCOMPARE(pdfinfoValue(out, "Form"), QString("AcroForm"));
        const Structure st = structureOf(out);
        QCOMPARE(st.annots, (QStringList{"1:/Link", "1:/Widget"}));
        QCOMPARE(st.fields, QStringList{"client"});

        // Flattened: the field's look becomes page content, the link stays.
        const QString flat = tempPath("flat.pdf");
        // A second engine goes through stampFile, which writes the document flattened: the widget
        // is gone from the annotations and its look is drawn into the page.
        RecordingEngine f;
        QVERIFY(stampFile(f, src, flat, drawSmallStamp));
        QVERIFY(f.reports.isEmpty());
        const Structure fs = structureOf(flat);
        QCOMPARE(fs.annots, QStringList{"1:/Link"});
        const QImage img = render(flat, 1);
        // The field's blue appearance at (100..250, 200..220) is drawn on the page.
        QCOMPARE(QColor(img.pixel(120, img.height() - 210)), QColor(0, 0, 255));
    }

    // A split keeps each piece's pages, form fields and links.
    void splitKeepsFields()
    {
        const QString src = tempPath("src.pdf");
        QVERIFY(makePdf(src, 5));
        QVERIFY(addLinkAndField(src));
        RecordingEngine e;
        // One import file, opened once below, serves both pieces; each piece is made between its
        // own CreateNewPDF and CloseFile.
        QVERIFY(e.SetUseGlobalImpFiles(true));
        e.SetImportFlags(PdfEngine::kImportAll);
        QCOMPARE(e.OpenImportFile(src, 0, QString()), 0);
        QCOMPARE(e.GetInPageCount(), 5);
        const QList<QPair<int, int>> pieces = {{1, 3}, {4, 5}};
        for (const auto& [first, last] : pieces) {
            QVERIFY(e.CreateNewPDF(tempPath(QString("Piece %1.pdf").arg(first))));
            // The piece's first page comes in with ImportPDFPage. Each later page needs Append
            // first, and ImportPageEx then returns the piece's running page count: for the piece
            // 1..3, page 2 gives 2 and page 3 gives 3.
            QCOMPARE(e.ImportPDFPage(first, 1.0, 1.0), 1);
            for (int q = first + 1; q <= last; ++q) {
                QVERIFY(e.Append());
                QCOMPARE(e.ImportPageEx(q, 1.0, 1.0), q - first + 1);
                QVERIFY(e.EndPage());
            }
            QVERIFY(e.CloseFile());
        }
        QVERIFY2(e.reports.isEmpty(), qPrintable(e.reports.value(0).message));
        const QString p1 = tempPath("Piece 1.pdf"), p4 = tempPath("Piece 4.pdf");
        QCOMPARE(vellox_test::pdfPageCount(p1), 3);
        QCOMPARE(vellox_test::pdfPageCount(p4), 2);
        QVERIFY(vellox_test::pdfText(p1, 3).contains("Sample page 3"));
        QVERIFY(vellox_test::pdfText(p4, 1).contains("Sample page 4"));
        QCOMPARE(pdfinfoValue(p1, "Form"), QString("AcroForm"));
        const Structure st = structureOf(p1);
        QCOMPARE(st.annots, (QStringList{"1:/Link", "1:/Widget"}));
        QCOMPARE(st.fields, QStringList{"client"});
        // The second piece has no annotations, since the link and the field sit on page 1 and so
        // fall into the first piece.
        QVERIFY(structureOf(p4).annots.isEmpty());
    }

    // A piece takes over no page the verdict refuses, whether it starts
    // the piece or fills an appended page; the pieces before it are made.
    void pieceRefusesADamagedPage_data()
    {
        QTest::addColumn<bool>("first");
        QTest::newRow("the piece's first page") << true;
        QTest::newRow("a later page of the piece") << false;
    }
    void pieceRefusesADamagedPage()
    {
        QFETCH(bool, first);
        const QString src = tempPath("src.pdf");
        // A source whose page 3 the engine must refuse; the finding checked below names page 3 and
        // its font.
        QVERIFY(hostile_pdfs::cutFont(src, 3, 3));
        RecordingEngine e;
        QVERIFY(e.SetUseGlobalImpFiles(true));
        QCOMPARE(e.OpenImportFile(src, 0, QString()), 0);
        QVERIFY(e.CreateNewPDF(tempPath("Piece 1.pdf")));
        // Piece 1 takes only page 1 and is closed before the damaged page is tried.
        QCOMPARE(e.ImportPDFPage(1, 1.0, 1.0), 1);
        QVERIFY(e.CloseFile());
        QVERIFY(e.CreateNewPDF(tempPath("Piece 2.pdf")));
        // Short-circuit keeps each case to its own path: the later-page case imports page 2,
        // appends, and must then fail on page 3.
        const bool taken = first ? e.ImportPDFPage(3, 1.0, 1.0) > 0
                                 : e.ImportPDFPage(2, 1.0, 1.0) > 0 && e.Append() && e.ImportPageEx(3, 1.0, 1.0) > 0;
        QVERIFY(!taken);
        QVERIFY(e.hasError(PdfEngine::kErrDamaged));
        QCOMPARE(e.GetErrorFinding().page, 3);
        QCOMPARE(int(e.GetErrorFinding().part), int(PdfFinding::Font));
        // The piece written before the refusal is still whole and shows its page's text.
        QVERIFY(vellox_test::pdfText(tempPath("Piece 1.pdf"), 1).contains("Body 1"));
    }

    // Pages that take their box, turn and fonts from the page tree through
    // /Kids, without a /Parent or with one that names another node: the
    // stamp goes where poppler shows the page, the page keeps its text, and
    // the copy's /Parent links are those of its tree.
    void inheritedThroughKidsOnly_data()
    {
        // Passed to makePdf: "none" leaves the pages without /Parent, "elsewhere" points it at a
        // node outside the tree.
        QTest::addColumn<QByteArray>("parentLink");
        QTest::newRow("no /Parent") << QByteArray("none");
        QTest::newRow("a /Parent outside the tree") << QByteArray("elsewhere");
    }
    void inheritedThroughKidsOnly()
    {
        QFETCH(QByteArray, parentLink);
        PageSetup setup;
        // The box, the quarter turn and the fonts sit on the page tree node, so the pages get them
        // only through /Kids.
        setup.media = QRectF(0, 0, 600, 500);
        setup.rotate = 90;
        setup.inherited = true;
        setup.inheritedResources = true;
        setup.parentLink = parentLink;
        const QString src = tempPath("src.pdf");
        QVERIFY(makePdf(src, 2, setup));
        QVERIFY(vellox_test::pdfText(src, 2).contains("Sample page 2"));
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        double w = 0, h = 0;
        QVERIFY2(stampFile(e, src, out,
                           [&](PdfEngine& en, int page) {
                               w = en.GetPageWidth();
                               h = en.GetPageHeight();
                               en.SetFont("Liberation Sans", 0, 12, true, 2);
                               en.WriteAngleText(QString("STAMP%1").arg(page), 0, 20, 20, 0, 0);
                           }),
                 qPrintable(e.GetErrorMessage()));
        // A media box of 600 by 500 turned 90 degrees is reported as 500 wide and 600 high.
        QCOMPARE(w, 500.0);
        QCOMPARE(h, 600.0);
        QCOMPARE(vellox_test::pdfPageCount(out), 2);
        for (int page = 1; page <= 2; ++page) {
            double shownHeight = 0;
            const QList<Word> ws = vellox_test::pdfWords(out, page, &shownHeight);
            // Poppler shows the turned page 600 high.
            QCOMPARE(shownHeight, 600.0);
            const Word* stamp = findWord(ws, QString("STAMP%1").arg(page));
            QVERIFY(stamp);
            QCOMPARE(stamp->rotation, 0);
            // The stamp at (20, 20) is 20 from the left and, measured from the shown bottom, 600 -
            // bottom - 20 is near zero.
            QVERIFY2(qAbs(stamp->box.left() - 20) < 3 && qAbs(600 - stamp->box.bottom() - 20) < 6,
                     qPrintable(QString("%1 %2").arg(stamp->box.left()).arg(stamp->box.bottom())));
            QVERIFY(vellox_test::pdfText(out, page).contains(QString("Sample page %1").arg(page)));
        }
        QPDF copy;
        copy.processFile(QFile::encodeName(out).constData());
        QPDFObjectHandle root = copy.getRoot().getKey("/Pages");
        // Every page of the copy points back to the root /Pages node, whatever /Parent the source
        // gave it.
        for (QPDFObjectHandle page : copy.getAllPages())
            QCOMPARE(page.getKey("/Parent").getObjGen(), root.getObjGen());
    }

    // A /Rotate that is not a whole multiple of 90 is taken as poppler takes
    // it (a real number counts for nothing, a turn that is not a quarter for
    // none), and written as the whole number the stamp was placed for.
    void rotationAsReadersTakeIt_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("inherited90");  // the page tree node says /Rotate 90
        QTest::addColumn<int>("shown");
        // Expected turns: with no node turn, 45, 135 and the real numbers all come out as 0; under
        // a node of 90, a real page value counts for nothing and the node's 90 is shown, so 90.0
        // and 180.0 both give 90.
        QTest::newRow("45") << QByteArray("45") << false << 0;
        QTest::newRow("135") << QByteArray("135") << false << 0;
        QTest::newRow("90.0") << QByteArray("90.0") << false << 0;
        QTest::newRow("-90.0") << QByteArray("-90.0") << false << 0;
        QTest::newRow("90.0 under a node of 90") << QByteArray("90.0") << true << 90;
        QTest::newRow("180.0 under a node of 90") << QByteArray("180.0") << true << 90;
    }
    void rotationAsReadersTakeIt()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, inherited90);
        QFETCH(int, shown);
        PageSetup setup;
        setup.media = QRectF(0, 0, 600, 800);
        // The page's own /Rotate is replaced by value below; under a node of 90 that node keeps
        // its turn.
        setup.rotate = 90;
        setup.inherited = inherited90;
        const QString src = tempPath("src.pdf");
        QVERIFY(makePdf(src, 1, setup));
        if (inherited90 || !value.isEmpty()) {
            // The page's own /Rotate, below the node's.
            QPDF pdf;
            pdf.processFile(QFile::encodeName(src).constData());
            QPDFObjectHandle page = pdf.getAllPages().at(0);
            page.replaceKey("/Rotate", QPDFObjectHandle::parse(value.toStdString()));
            const QString changed = tempPath("changed.pdf");
            const QByteArray name = QFile::encodeName(changed);
            QPDFWriter w(pdf, name.constData());
            w.write();
            // The rewritten file takes the source's name so the rest of the test reads it.
            QVERIFY(QFile::remove(src) && QFile::rename(changed, src));
        }
        // A sideways page shows its 600-point width as height, otherwise the 800-point height
        // stays.
        const bool sideways = shown == 90 || shown == 270;
        double srcHeight = 0;
        vellox_test::pdfWords(src, 1, &srcHeight);
        QCOMPARE(srcHeight, sideways ? 600.0 : 800.0);

        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        double w = 0, h = 0;
        QVERIFY(stampFile(e, src, out, [&](PdfEngine& en, int) {
            const int o = en.GetOrientation();
            // Turning the engine to the page's orientation lets the stamp be placed in visible
            // coordinates; the width and height read after it are the visible ones, 800 wide when
            // sideways.
            if (o != 0)
                en.SetOrientationEx(o);
            w = en.GetPageWidth();
            h = en.GetPageHeight();
            en.SetFont("Liberation Sans", 0, 20, true, 2);
            en.WriteAngleText("Lowleft", 0, 25, 25, 0, 0);
        }));
        QCOMPARE(w, sideways ? 800.0 : 600.0);
        double shownHeight = 0;
        const QList<Word> ws = vellox_test::pdfWords(out, 1, &shownHeight);
        // The output's shown height must match the height the engine reported, so the distance
        // from the bottom is measured in the same frame.
        QCOMPARE(shownHeight, h);
        const Word* ll = findWord(ws, "Lowleft");
        QVERIFY(ll);
        QCOMPARE(ll->rotation, 0);
        QVERIFY2(qAbs(ll->box.left() - 25) < 3 && qAbs((h - ll->box.bottom()) - 25) < 8,
                 qPrintable(QString("%1 %2").arg(ll->box.left()).arg(ll->box.bottom())));
        QVERIFY(vellox_test::pdfText(out, 1).contains("Sample page 1"));
        QPDF copy;
        copy.processFile(QFile::encodeName(out).constData());
        QPDFObjectHandle page = copy.getAllPages().at(0);
        QPDFObjectHandle rotate = page.getKey("/Rotate");
        QVERIFY(rotate.isInteger());
        // The written /Rotate must be a whole number equal to the turn shown, so 90.0 under a node
        // of 90 is written as 90.
        QCOMPARE(rotate.getIntValue(), shown);
    }

    // A stamp placed at a corner in visible coordinates lands in that corner,
    // upright, whatever the page's rotation, crop box and inheritance.
    void visibleCorners_data()
    {
        QTest::addColumn<int>("rotate");
        QTest::addColumn<bool>("inherited");
        QTest::addColumn<bool>("cropped");
        // Each quarter turn is tried plain, cropped, and cropped with box and turn inherited from
        // the node.
        for (int r : {0, 90, 180, 270}) {
            QTest::addRow("rotate %d", r) << r << false << false;
            QTest::addRow("rotate %d cropped", r) << r << false << true;
            QTest::addRow("rotate %d cropped, inherited", r) << r << true << true;
        }
        // Values outside 0..359 that are still whole quarters, -90 and 450, must be placed like
        // 270 and 90.
        QTest::addRow("rotate -90") << -90 << false << true;
        QTest::addRow("rotate 450") << 450 << false << true;
    }
    void visibleCorners()
    {
        QFETCH(int, rotate);
        QFETCH(bool, inherited);
        QFETCH(bool, cropped);
        PageSetup setup;
        setup.media = QRectF(0, 0, 600, 800);
        if (cropped)
            setup.crop = QRectF(50, 70, 450, 600);  // x 50..500, y 70..670
        setup.rotate = rotate;
        setup.inherited = inherited;
        const QString src = tempPath("src.pdf");
        QVERIFY(makePdf(src, 1, setup));
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        double w = 0, h = 0;
        QVERIFY(stampFile(e, src, out, [&](PdfEngine& en, int) {
            const int o = en.GetOrientation();
            if (o != 0)
                en.SetOrientationEx(o);
            w = en.GetPageWidth();
            h = en.GetPageHeight();
            en.SetFont("Liberation Sans", 0, 20, true, 2);
            en.SetFillColor(PdfEngine::RGB(0, 0, 0));
            en.WriteAngleText("Lowleft", 0, 25, 25, 0, 0);
            const double tw = en.GetTextWidth("Upright");
            // Right-aligned by its measured width, 25 from the right edge, with its baseline 45
            // below the top: 25 plus the 20-point font size.
            en.WriteAngleText("Upright", 0, w - 25 - tw, h - 25 - 20, 0, 0);
        }));
        QVERIFY2(e.reports.isEmpty(), qPrintable(e.reports.value(0).message));

        const QList<Word> ws = vellox_test::pdfWords(out, 1);
        const Word* ll = findWord(ws, "Lowleft");
        const Word* ur = findWord(ws, "Upright");
        QVERIFY(ll && ur);
        QCOMPARE(ll->rotation, 0);
        QCOMPARE(ur->rotation, 0);
        // Boxes in poppler's displayed page, origin top left.
        QVERIFY2(qAbs(ll->box.left() - 25) < 3, qPrintable(QString::number(ll->box.left())));
        QVERIFY2(qAbs((h - ll->box.bottom()) - 25) < 8, qPrintable(QString::number(ll->box.bottom())));
        QVERIFY2(qAbs((w - ur->box.right()) - 25) < 3, qPrintable(QString::number(ur->box.right())));
        // The right word's top must fall between 20 and 35 from the shown top.
        QVERIFY2(ur->box.top() > 20 && ur->box.top() < 35, qPrintable(QString::number(ur->box.top())));
        // The page's own text is still there.
        QVERIFY(vellox_test::pdfText(out, 1).contains("Sample page 1"));
    }
};

VELLOX_TEST(EnginePagesTest)
#include "test_engine_pages.moc"

// The block stamp and the circular stamp drawn on real pages through the PDF
// engine, each page read back with poppler (words and their boxes, rendered
// pixels).

#include "vellox_test.h"

#include "shared/globals.h"
#include "stamp_support.h"
#include "stamping/stamp_drawing.h"

#include <QProcess>
#include <cmath>

using namespace stamp_support;
using stamping::StampFields;

namespace {

const double kPageW = 595;
const double kPageH = 842;
const int kDpi = 288;               // 4 pixels a point
const double kPx = 72.0 / kDpi;      // one pixel in points

// The ink box of a rendered page in page points, y upwards.
QRectF inkPoints(const QImage& image)
{
    const QRect r = inkBox(image);
    if (r.isNull())
        return {};
    return QRectF(r.left() * kPx, kPageH - (r.bottom() + 1) * kPx, r.width() * kPx, r.height() * kPx);
}

using Drawer = QRectF (*)(PdfEngine&, const stamping::RunSettings&, int64_t, const QString&, int64_t, int64_t, int64_t,
                         int64_t, QRectF*);

}  // namespace

class TestStampDrawing : public VelloxTestCase
{
    Q_OBJECT

    QString m_blank;

    // Stamps every page of `source` with `drawer`, the number counting from
    // `number`, "#i" covering all pages; returns the output path.
    // `extent` receives where the drawer says the stamp lies.
    QString stamp(const QString& name, Drawer drawer, const StampFields& f, int64_t height = 0,
                  const QString& number = QString(), const QString& source = QString(), QRectF* extent = nullptr,
                  QRectF* text = nullptr)
    {
        const QString out = tempPath(name + QStringLiteral(".pdf"));
        const bool ok = stampPdf(source.isEmpty() ? m_blank : source, out, [&](PdfEngine& e, int page, int count) {
            const QRectF drawn = drawer(e, settingsWith(f), height, number.isEmpty() ? f.text[0] : number,
                                        PdfEngine::RGB(0, 0, 0), count, count, page, text);
            if (extent)
                *extent = drawn;
        });
        return ok ? out : QString();
    }

    QRectF ink(const QString& pdf, int page = 1)
    {
        return inkPoints(render(pdf, pdf + QStringLiteral("-render"), page, kDpi));
    }

private slots:
    void init()
    {
        VelloxTestCase::init();
        m_blank = tempPath(QStringLiteral("blank.pdf"));
        QVERIFY(blankPdf(m_blank, 1));
    }

    // Empty lines take no room, with or without a number; the number's
    // circle takes 2R + 2 above the first line and touches the top edge.
    void blockLinesAndNumber()
    {
        const QList<double> sizes{20, 12, 12, 12, 10, 10, 10};
        const QString with = stamp("with", stamping::drawBlockStamp, fields({"12", "Alpha", "", "Gamma"}, sizes));
        const QString without = stamp("without", stamping::drawBlockStamp, fields({"", "Alpha", "", "Gamma"}, sizes));
        const auto a = words(with);
        const auto b = words(without);
        QCOMPARE(wordsText(a), QStringLiteral("12 Alpha Gamma"));
        QCOMPARE(wordsText(b), QStringLiteral("Alpha Gamma"));

        // Line 3 straight under line 1 (size 12 + 2), in both.
        for (const auto* list : {&a, &b})
            QVERIFY(std::abs(findWord(*list, "Alpha")->centre().y() - findWord(*list, "Gamma")->centre().y() - 14) < 0.01);
        // The number's circle: R = 20 (the text height), so the lines sit
        // 2R + 2 lower.
        QVERIFY(std::abs(findWord(b, "Alpha")->centre().y() - findWord(a, "Alpha")->centre().y() - 42) < 0.01);
        // Centred on the page's axis.
        for (const char* w : {"12", "Alpha", "Gamma"})
            QVERIFY(std::abs(findWord(a, w)->centre().x() - kPageW / 2) < 0.6);

        // The circle's top touches the top edge, 25 points below the page's
        // top; without a number the ink starts lower, at the first line.
        const QRectF inkA = ink(with);
        QVERIFY2(std::abs(inkA.bottom() - (kPageH - 25)) < 0.75, qPrintable(QString::number(inkA.bottom())));
        QVERIFY(ink(without).bottom() < kPageH - 25 - 5);
    }

    // A number wider than its circle allows gets a circle of half its width
    // + 5; a narrow one keeps the text height as the radius.
    void blockNumberCircle_data()
    {
        QTest::addColumn<QString>("number");
        QTest::newRow("narrow") << "7";
        QTest::newRow("wide") << "2024-000123";
    }
    void blockNumberCircle()
    {
        QFETCH(QString, number);
        PdfEngine probe;
        probe.SetFont(Globals::myDynaPDFFont, 0, 20, true, 2);
        const double nw = probe.GetTextWidth(number);
        const double R = nw + 10 > 40 ? nw / 2 + 5 : 20;
        const QRectF box = ink(stamp("n", stamping::drawBlockStamp, fields({number})));
        // The outline is 1 point wide, half of it outside the radius.
        QVERIFY2(std::abs(box.width() - (2 * R + 1)) < 0.75, qPrintable(QString::number(box.width())));
        QVERIFY(std::abs(box.height() - (2 * R + 1)) < 0.75);
        QVERIFY(std::abs(box.center().x() - kPageW / 2) < 0.5);
        QVERIFY(std::abs(box.center().y() - (kPageH - 25 - R)) < 0.5);
    }

    // Number and lines empty, frame on: a frame 20 wide and 10 high alone,
    // its centre 2 points below the top edge.
    void blockFrameOnly()
    {
        Globals::fl_withFrame = true;
        const QString pdf = stamp("frame", stamping::drawBlockStamp, fields({}));
        QVERIFY(words(pdf).isEmpty());
        const QRectF box = ink(pdf);
        const double y0 = kPageH - 25;
        QVERIFY2(std::abs(box.width() - 21) < 0.75, qPrintable(QString::number(box.width())));
        QVERIFY(std::abs(box.height() - 11) < 0.75);
        QVERIFY(std::abs(box.center().x() - kPageW / 2) < 0.5);
        QVERIFY(std::abs(box.center().y() - (y0 - 2)) < 0.5);
    }

    // Where a drawer says its stamp lies holds all the stamp's ink, and no
    // more than a few points around it: the run tells by it whether the
    // stamp fits on the page.
    void extentHoldsTheStamp_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("frame");
        QTest::addColumn<double>("angle");
        QTest::addColumn<double>("margin");  // the most the extent may pass the ink by, on any side
        QTest::newRow("block, framed") << 1 << true << 0.0 << 1.5;
        QTest::newRow("block, framed, turned") << 1 << true << 30.0 << 1.5;
        QTest::newRow("block") << 1 << false << 0.0 << 1.5;
        QTest::newRow("block, turned") << 1 << false << 45.0 << 3.0;
        QTest::newRow("circular") << 2 << false << 0.0 << 1.5;
        QTest::newRow("circular, turned") << 2 << false << 30.0 << 1.5;
    }
    void extentHoldsTheStamp()
    {
        QFETCH(int, kind);
        QFETCH(bool, frame);
        QFETCH(double, angle);
        QFETCH(double, margin);
        Globals::fl_withFrame = frame;
        Globals::angleRot = angle;
        Globals::positionH = -1;
        QRectF extent;
        QRectF text;
        const QString pdf = stamp("extent", kind == 1 ? stamping::drawBlockStamp : stamping::drawCircularStamp,
                                  fields({"12", "MAITRE", "PARIS", "Piece", "Page"}), 0, QString(), QString(), &extent,
                                  &text);
        // Where the drawer says its words lie holds every word poppler
        // reads, and lies within the stamp.
        const QList<Word> read = words(pdf);
        QVERIFY(read.size() >= 5);
        for (const Word& word : read)
            QVERIFY2(text.adjusted(-1, -1, 1, 1).contains(word.box), qPrintable(word.text));
        QVERIFY(extent.adjusted(-1, -1, 1, 1).contains(text));
        const QRectF box = ink(pdf);
        const QString seen = QStringLiteral("ink %1 %2 %3 %4, extent %5 %6 %7 %8")
                                 .arg(box.left()).arg(box.top()).arg(box.right()).arg(box.bottom())
                                 .arg(extent.left()).arg(extent.top()).arg(extent.right()).arg(extent.bottom());
        QVERIFY2(extent.adjusted(-1, -1, 1, 1).contains(box), qPrintable(seen));
        QVERIFY2(box.adjusted(-margin, -margin, margin, margin).contains(extent), qPrintable(seen));
    }

    // "#i" is measured with the pages covered and printed with the page
    // number: the block keeps one width and place on every page.
    void blockPagePlaceholder()
    {
        const QString source = tempPath(QStringLiteral("twelve.pdf"));
        QVERIFY(blankPdf(source, 12));
        Globals::positionH = 2;
        Globals::ind_Largeur_max = 1;
        const QString pdf = stamp("pages", stamping::drawBlockStamp, fields({"", "Page #i"}), 0, QString(), source);
        PdfEngine probe;
        probe.SetFont(Globals::myDynaPDFFont, 0, 14, true, 2);
        const double axis = kPageW - 25 - probe.GetTextWidth(QStringLiteral("Page 12")) / 2;
        for (int page : {1, 12}) {
            const auto list = words(pdf, page);
            QCOMPARE(wordsText(list), QStringLiteral("Page %1").arg(page));
            const double left = findWord(list, "Page")->box.left();
            const double right = findWord(list, QString::number(page))->box.right();
            QVERIFY2(std::abs((left + right) / 2 - axis) < 0.6, qPrintable(QString::number((left + right) / 2)));
        }
        // The widest line ends 25 points from the right edge.
        QVERIFY(std::abs(findWord(words(pdf, 12), "12")->box.right() - (kPageW - 25)) < 0.6);
    }

    // At the bottom the stamp's top edge lies at the stamp height + 25 + the
    // offset above the page's lower edge: with the height that puts it where
    // the top position does, both pages are alike.
    void bottomPlacement_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("block") << 1;
        QTest::newRow("circular") << 2;
    }
    void bottomPlacement()
    {
        QFETCH(int, kind);
        const Drawer drawer = kind == 1 ? stamping::drawBlockStamp : stamping::drawCircularStamp;
        const StampFields f = fields({"12", "MAITRE", "PARIS", "Piece", "Page"});
        Globals::delta_Y = 30;
        const auto top = words(stamp("top", drawer, f));
        Globals::positionV = 1;
        const int64_t h = int64_t(kPageH) - 50 - 2 * 30;
        const auto bottom = words(stamp("bottom", drawer, f, h));
        const auto lower = words(stamp("lower", drawer, f, h - 100));
        QCOMPARE(top.size(), bottom.size());
        QVERIFY(top.size() >= 5);
        for (int i = 0; i < top.size(); ++i) {
            QCOMPARE(bottom[i].text, top[i].text);
            QVERIFY(std::abs(bottom[i].box.y() - top[i].box.y()) < 0.01);
            QVERIFY(std::abs(bottom[i].box.x() - top[i].box.x()) < 0.01);
            QVERIFY(std::abs(lower[i].box.y() - (top[i].box.y() - 100)) < 0.01);
        }
    }

    // A positive angle turns the stamp clockwise: at 90 degrees the top of the
    // block (the number) points right, and the circle's upper rim line sits
    // on its right while the circles stay put.
    void quarterTurn()
    {
        const StampFields f = fields({"12", "ALPHA", "BRAVO", "Piece", "Page"});
        Globals::angleRot = 90;
        const auto block = words(stamp("block", stamping::drawBlockStamp, f));
        QVERIFY(findWord(block, "12")->centre().x() > findWord(block, "ALPHA")->centre().x() + 5);
        QVERIFY(findWord(block, "ALPHA")->centre().x() > findWord(block, "BRAVO")->centre().x() + 5);
        QVERIFY(std::abs(findWord(block, "ALPHA")->centre().y() - findWord(block, "BRAVO")->centre().y()) < 1);

        const QString circle = stamp("circle", stamping::drawCircularStamp, f);
        Globals::angleRot = 0;
        const QString upright = stamp("upright", stamping::drawCircularStamp, f);
        const QRectF ring = ink(upright);
        QCOMPARE(ink(circle), ring);
        const QString text = vellox_test::pdfText(circle);
        QVERIFY2(findWord(words(circle), "ALPHA") && findWord(words(circle), "BRAVO"), qPrintable(text));
        QVERIFY(findWord(words(circle), "ALPHA")->centre().x() > ring.center().x() + ring.width() / 4);
        QVERIFY(findWord(words(circle), "BRAVO")->centre().x() < ring.center().x() - ring.width() / 4);
    }

    // The circular stamp: empty number, empty rim lines and a rim line longer
    // than half the circle, each against a plain stamp.
    void circularEdges()
    {
        const StampFields plain = fields({"1", "MAITRE DUPONT", "BARREAU", "Piece", "Page 1/1"});
        const QString base = stamp("plain", stamping::drawCircularStamp, plain);
        const QRectF ring = ink(base);

        // An empty number: nothing in the centre, the circles keep their size.
        StampFields f = plain;
        f.text[0].clear();
        const QString noNumber = stamp("nonumber", stamping::drawCircularStamp, f);
        for (const Word& w : words(noNumber))
            QVERIFY(w.text != QStringLiteral("1"));
        QCOMPARE(ink(noNumber), ring);

        // Empty rim lines write nothing, and the ring keeps its width.
        f = plain;
        f.text[1].clear();
        f.text[2].clear();
        const QString noRim = stamp("norim", stamping::drawCircularStamp, f);
        QCOMPARE(ink(noRim), ring);
        QVERIFY(!vellox_test::pdfText(noRim).contains(QLatin1Char('M')));

        // A long rim line runs on around the circle: every character is
        // written, some below the centre, all within the ring.
        f = plain;
        f.text[1] = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        const QString long1 = stamp("long", stamping::drawCircularStamp, f);
        QCOMPARE(ink(long1), ring);
        const QPointF c = ring.center();
        const double D = ring.width() - 1;
        int below = 0;
        int letters = 0;
        for (const Word& w : words(long1)) {
            for (qsizetype i = 0; i < w.text.size(); ++i) {
                const QPointF p = w.chars.value(i).center();
                const double d = std::hypot(p.x() - c.x(), p.y() - c.y());
                if (!w.text.at(i).isUpper() || d < D / 4)
                    continue;
                ++letters;
                QVERIFY2(d > D / 2 - 14 - 6 - 2 && d < D / 2, qPrintable(w.text));
                below += p.y() < c.y() ? 1 : 0;
            }
        }
        QVERIFY(letters >= 52 - 8);  // line 2 adds its own letters; line 1 alone has 52
        QVERIFY(below > 10);
    }

    // "#i" in line 4 measured with the pages covered: on a 12-page run the
    // circle is the same on page 1 and page 12, the text follows the page.
    void circularPagePlaceholder()
    {
        const QString source = tempPath(QStringLiteral("twelve.pdf"));
        QVERIFY(blankPdf(source, 12));
        const StampFields f = fields({"1", "", "", "", "Page number #i of the document #n"});
        const QString pdf = stamp("pages", stamping::drawCircularStamp, f, 0, QString(), source);
        QCOMPARE(ink(pdf, 1), ink(pdf, 12));
        QVERIFY(vellox_test::pdfText(pdf, 1).contains(QStringLiteral("Page number 1 of the document 12")));
        QVERIFY(vellox_test::pdfText(pdf, 12).contains(QStringLiteral("Page number 12 of the document 12")));
    }

    // A page shown turned (/Rotate 90) gets the stamp on its displayed top,
    // upright.
    void turnedPage()
    {
        const QString source = tempPath(QStringLiteral("turned.pdf"));
        QCOMPARE(QProcess::execute(QStringLiteral("qpdf"), {QStringLiteral("--rotate=+90"), m_blank, source}), 0);
        for (Drawer drawer : {stamping::drawBlockStamp, stamping::drawCircularStamp}) {
            const QString pdf = stamp("stamped", drawer, fields({"12", "ALPHA", "BRAVO"}), 0, QString(), source);
            const QImage image = render(pdf, pdf + QStringLiteral("-render"), 1, 72);
            QCOMPARE(image.size(), QSize(842, 595));
            const QRect box = inkBox(image);
            QVERIFY2(std::abs(box.center().x() - 421) < 2 && box.top() >= 24 && box.top() < 28,
                     qPrintable(QStringLiteral("%1 %2").arg(box.center().x()).arg(box.top())));
            const auto list = words(pdf);
            QVERIFY(findWord(list, "ALPHA"));
            QCOMPARE(findWord(list, "ALPHA")->rotation, 0);
        }
    }
};

VELLOX_TEST(TestStampDrawing)
#include "test_stamp_drawing.moc"

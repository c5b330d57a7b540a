// The window's preview and the stamped page agree: the same stamp, drawn by
// the preview and stamped on a page read back by poppler, has the same size
// and proportions, the same texts and turns the same way, in the same colour.

#include "vellox_test.h"

#include "../stamping/stamp_support.h"
#include "main_window/window1.h"
#include "shared/globals.h"
#include "stamping/stamp_drawing.h"
#include "stamping/stamp_preview.h"

#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

using namespace stamp_support;

namespace {

const int kScale = 4;  // pixels a point, page and preview alike

struct Seen
{
    QRectF box;        // ink box in points
    QPointF number;    // centre of the number, relative to the box's centre (y downwards)
    QString text;      // the stamp's texts
    QString lines;     // the page's text in reading order, as text extraction gives it
};

}  // namespace

class TestWindow1PreviewPage : public VelloxTestCase
{
    Q_OBJECT

    Seen onPage(Window1& w)
    {
        const QString blank = tempPath(QStringLiteral("blank.pdf"));
        const QString out = tempPath(QStringLiteral("stamped.pdf"));
        blankPdf(blank, 1);
        // Drawn as the run draws: the window's settings with the widest line
        // the measure found.
        const int64_t h = int64_t(w.measureStamp());
        const stamping::RunSettings settings = w.runSettings();
        stampPdf(blank, out, [&](PdfEngine& e, int page, int count) {
            auto& engine = static_cast<MyDynaPDFMBS&>(e);
            if (settings.type_Plomek == 1)
                stamping::drawBlockStamp(engine, settings, h, w.DataTF[0]->text(), 0, count, count, page);
            else
                stamping::drawCircularStamp(engine, settings, h, w.DataTF[0]->text(), 0, count, count, page);
        });
        const QImage image = render(out, out + QStringLiteral("-render"), 1, 72 * kScale);
        const QRect ink = inkBox(image);
        Seen seen;
        seen.box = QRectF(ink.left() / double(kScale), ink.top() / double(kScale), ink.width() / double(kScale),
                          ink.height() / double(kScale));
        const auto list = words(out);
        QStringList texts;
        for (const Word& word : list) {
            texts << word.text;
            if (word.text == w.DataTF[0]->text())
                seen.number = QPointF(word.centre().x(), 842 - word.centre().y()) - seen.box.center();
        }
        seen.text = texts.join(QLatin1Char(' '));
        seen.lines = vellox_test::pdfText(out, 1).remove(QRegularExpression(QStringLiteral("[\\x{202A}-\\x{202E}]")));
        return seen;
    }

    Seen inPreview(Window1& w)
    {
        const stamping::RunSettings settings = w.runSettings();
        stamping::StampLayout layout = stamping::layoutStamp(settings);
        stamping::placeStamp(layout, 760, 262, settings);
        const QSizeF room(2 * layout.height + 400, 2 * layout.height + 400);
        QImage image((room * kScale).toSize(), QImage::Format_RGB32);
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        image.fill(Qt::white);
        QPainter g(&image);
        g.setRenderHint(QPainter::Antialiasing);
        g.scale(kScale, kScale);
        const QPointF origin(room.width() / 2, 100);
        stamping::drawGroup(g, *layout.group, origin.x(), origin.y());
        g.end();
        const QRect ink = inkBox(image);
        Seen seen;
        seen.box = QRectF(ink.left() / double(kScale), ink.top() / double(kScale), ink.width() / double(kScale),
                          ink.height() / double(kScale));
        QStringList texts;
        const double t = layout.group->rotation;
        for (const Shape2D& s : layout.group->shapes) {
            if (s.kind != Shape2D::Kind::Text || s.text.isEmpty())
                continue;
            texts << s.text;
            if (s.text == w.DataTF[0]->text()) {
                // The number's middle: half its cap height above its baseline.
                const double up = stamping::textAscent(stamping::stampFont(settings), s.fontSize) * 0.4;
                const QPointF p(s.x * std::cos(t) - (s.y - up) * std::sin(t),
                                s.x * std::sin(t) + (s.y - up) * std::cos(t));
                seen.number = p + origin - seen.box.center();
            }
        }
        seen.text = texts.join(QLatin1Char(' '));
        return seen;
    }

private slots:
    void agreement_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("frame");
        QTest::addColumn<double>("angle");
        QTest::addColumn<QString>("font");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QStringList>("texts");
        const QStringList block{"12", "Maitre Dupont", "Avocat a la Cour", "42 Bd du Palais", "75000 PARIS", "", ""};
        const QStringList circular{"12", "MAITRE DUPONT AVOCAT", "BARREAU DE PARIS", "Piece", "Page 4", "", ""};
        const QString arabic = QString::fromUtf8("محكمة النقض");
        const QString hebrew = QString::fromUtf8("בית המשפט");
        const QString arial = QStringLiteral("Arial");
        const QString serif = QStringLiteral("DejaVu Serif");
        QTest::newRow("block") << 1 << false << 0.0 << arial << false << block;
        QTest::newRow("block, frame") << 1 << true << 0.0 << arial << false << block;
        QTest::newRow("block, frame, 30 degrees") << 1 << true << 30.0 << arial << false << block;
        QTest::newRow("block, frame, 90 degrees") << 1 << true << 90.0 << arial << false << block;
        QTest::newRow("block, serif bold") << 1 << false << 0.0 << serif << true << block;
        QTest::newRow("circular") << 2 << false << 0.0 << arial << false << circular;
        QTest::newRow("circular, 30 degrees") << 2 << false << 30.0 << arial << false << circular;
        QTest::newRow("circular, serif bold") << 2 << false << 0.0 << serif << true << circular;
        const QString dejavu = QStringLiteral("DejaVu Sans");
        QTest::newRow("block, right to left") << 1 << false << 0.0 << dejavu << false
                                              << QStringList{"12", arabic, hebrew, "Pièce 3", "", "", ""};
        QTest::newRow("circular, right to left")
            << 2 << false << 0.0 << dejavu << false << QStringList{"12", arabic, hebrew, "Piece", "Page 4", "", ""};
        QTest::newRow("circular, clusters")
            << 2 << false << 0.0 << dejavu << false
            << QStringList{"12", QString::fromUtf8("Griffin Office क्षितिज"), QString::fromUtf8("السلام عليكم"),
                           "Piece", "Page 4", "", ""};
    }
    void agreement()
    {
        QFETCH(int, kind);
        QFETCH(bool, frame);
        QFETCH(double, angle);
        QFETCH(QString, font);
        QFETCH(bool, bold);
        QFETCH(QStringList, texts);
        Globals::myDynaPDFFont = font;
        Globals::myDynaPDFStyle = bold ? PdfEngine::StyleFromWeight(700, false, true) : 0;
        Window1 w;
        for (int i = 0; i < 7; ++i)
            w.DataTF[size_t(i)]->setText(texts.value(i));
        Globals::type_Plomek = kind;
        Globals::fl_withFrame = frame;
        Globals::angleRot = angle;

        const Seen page = onPage(w);
        const Seen preview = inPreview(w);
        const QString report = QStringLiteral("page %1 x %2, preview %3 x %4")
                                   .arg(page.box.width()).arg(page.box.height())
                                   .arg(preview.box.width()).arg(preview.box.height());

        // The same size in points, within what the two layouts' margins differ by.
        QVERIFY2(std::abs(page.box.width() / preview.box.width() - 1) < 0.06, qPrintable(report));
        QVERIFY2(std::abs(page.box.height() / preview.box.height() - 1) < 0.06, qPrintable(report));
        // The same proportions.
        const double ratio = (page.box.width() / page.box.height()) / (preview.box.width() / preview.box.height());
        QVERIFY2(std::abs(ratio - 1) < 0.05, qPrintable(report));
        // The number lies on the same side of the middle, about as far.
        QVERIFY2(QLineF(page.number, preview.number).length() < 0.08 * page.box.height() + 2,
                 qPrintable(QStringLiteral("number page (%1, %2) preview (%3, %4)")
                                .arg(page.number.x()).arg(page.number.y())
                                .arg(preview.number.x()).arg(preview.number.y())));

        // The same texts: the same characters (the rim lines are written one
        // character at a time, and poppler orders turned text its own way),
        // and upright, the same lines (without the direction marks poppler
        // puts around right-to-left runs, nor the joiners that keep a rim
        // letter's joined form).
        QString a = page.text;
        QString b = preview.text;
        a.remove(QRegularExpression(QStringLiteral("[\\x{202A}-\\x{202E}]")));
        b.remove(QChar(0x200D));
        a.remove(QLatin1Char(' '));
        b.remove(QLatin1Char(' '));
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        QCOMPARE(a, b);
        if (angle == 0 && kind == 1)
            for (const QString& t : texts)
                QVERIFY2(page.lines.contains(t) && preview.text.contains(t), qPrintable(t + " in " + page.lines));
    }

    // A colour with transparency, which a stamp-data file can carry, is drawn
    // in the preview as the stamping run puts it on the page: solid.
    void colourWithTransparency()
    {
        Window1 w;
        for (int i = 0; i < 7; ++i)
            w.DataTF[size_t(i)]->clear();
        w.DataTF[1]->setText(QStringLiteral("HARTLEY"));
        w.SizeTF[1]->setText(QStringLiteral("40"));
        Globals::type_Plomek = 1;
        Globals::fl_withFrame = false;
        Globals::NBCouleur = 5;
        Globals::color_Plomek = QColor(255, 0, 0, 128);
        Globals::composedName = QStringLiteral("Piece #x - #f");
        const QString data = tempPath(QStringLiteral("see-through.vlxdt"));
        w.save_stamp_data(data, false);
        Globals::NBCouleur = 0;
        Globals::color_Plomek = Qt::black;
        QVERIFY(w.loadStampDataFile(data));
        QCOMPARE(Globals::color_Plomek, QColor(255, 0, 0, 128));

        // Pixels of the stamp's red at full strength.
        const auto solidRed = [](const QImage& image) {
            int count = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb p = image.pixel(x, y);
                    count += qRed(p) >= 235 && qGreen(p) <= 40 && qBlue(p) <= 40;
                }
            return count;
        };
        QImage preview(w.Canvas1->size(), QImage::Format_RGB32);
        QPainter g(&preview);
        w.Canvas1_Paint(g);
        g.end();

        const QString source = tempPath(QStringLiteral("Deed.pdf"));
        QVERIFY(vellox_test::makeSamplePdf(source, 1));
        Globals::dest_folder = tempPath(QStringLiteral("out"));
        QDir().mkpath(Globals::dest_folder);
        Globals::fl_display_stampedPDF = false;
        DragItem item(source);
        w.do_Number_pdf_file(item);
        const QStringList written = QDir(Globals::dest_folder).entryList(QDir::Files);
        QCOMPARE(written.size(), 1);
        const QString scratch = tempPath(QStringLiteral("page"));
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-singlefile"),
                           Globals::dest_folder + QLatin1Char('/') + written.first(), scratch});
        const QImage page(scratch + QStringLiteral(".png"));
        QVERIFY(!page.isNull());

        QVERIFY2(solidRed(page) > 20, qPrintable(QString::number(solidRed(page))));
        QVERIFY2(solidRed(preview) > 20, qPrintable(QString::number(solidRed(preview))));
    }
};

VELLOX_TEST(TestWindow1PreviewPage)
#include "test_window1_preview_page.moc"

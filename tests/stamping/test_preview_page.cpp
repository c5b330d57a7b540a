// The preview and the stamped page agree: the same stamp, drawn by the
// preview and stamped on a page read back by poppler, has the same size and
// proportions, the same texts and turns the same way.

#include "vellox_test.h"

#include "shared/globals.h"
#include "main_window/window1.h"
#include "stamp_support.h"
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

// Ink of a picture: pixels darker than mid grey.
struct Ink
{
    QSize size;
    std::vector<bool> at;
    QList<QPoint> points;
    bool has(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < size.width() && y < size.height() && at[size_t(y * size.width() + x)];
    }
    // Ink within `reach` pixels of (x, y).
    bool near(int x, int y, int reach) const
    {
        for (int v = -reach; v <= reach; ++v)
            for (int u = -reach; u <= reach; ++u)
                if (has(x + u, y + v))
                    return true;
        return false;
    }
};

Ink inkOf(const QImage& image)
{
    Ink ink;
    ink.size = image.size();
    ink.at.assign(size_t(image.width() * image.height()), false);
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            if (row[x] < 128) {
                ink.at[size_t(y * image.width() + x)] = true;
                ink.points << QPoint(x, y);
            }
    }
    return ink;
}

// How one shape of the preview shows on the page: the share of its ink with
// no ink of the page within 2 pixels, and the share of the page's ink
// within its box (less a pixel) with no ink of the whole preview within 2
// pixels, the shape moved to where it best covers the page's ink, at most
// `search` pixels away.
struct Match
{
    QPoint offset;
    double lost = 0;
    double added = 0;
};

Match matchOnPage(const Ink& shape, const Ink& preview, const Ink& page, int search)
{
    Match m;
    int best = -1;
    for (int v = -search; v <= search; ++v)
        for (int u = -search; u <= search; ++u) {
            int covered = 0;
            for (const QPoint& p : shape.points)
                covered += page.has(p.x() + u, p.y() + v);
            if (covered > best || (covered == best && std::abs(u) + std::abs(v) < std::abs(m.offset.x()) + std::abs(m.offset.y()))) {
                best = covered;
                m.offset = QPoint(u, v);
            }
        }
    const int reach = 2;
    int lost = 0;
    QRect box;
    for (const QPoint& p : shape.points) {
        lost += !page.near(p.x() + m.offset.x(), p.y() + m.offset.y(), reach);
        box |= QRect(p, QSize(1, 1));
    }
    m.lost = shape.points.isEmpty() ? 0 : double(lost) / shape.points.size();
    box = box.translated(m.offset).adjusted(1, 1, -1, -1);
    int pageInk = 0;
    int added = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (page.has(x, y)) {
                ++pageInk;
                added += !preview.near(x - m.offset.x(), y - m.offset.y(), reach);
            }
    m.added = pageInk ? double(added) / pageInk : 0;
    return m;
}

}  // namespace

class TestPreviewPage : public VelloxTestCase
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

    // The preview of a stamp and a poppler render of the stamped page, at
    // the same scale, the preview's group put where the page has the stamp,
    // show the same ink.
    void samePicture_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("font");
        QTest::addColumn<QStringList>("texts");
        const QString dejavu = QStringLiteral("DejaVu Sans");
        const struct
        {
            const char* script;
            const char* a;
            const char* b;
        } scripts[] = {
            {"latin", "Maître Dupont", "Avocat à la Cour"},
            {"hebrew", "בית המשפט העליון", "עורך דין"},
            {"arabic", "لا إله محامون", "محكمة النقض"},
            {"thai", "ศาลฎีกา น้ำใจ", "ทนายความ"},
            {"devanagari", "क्षितिज न्यायालय", "अधिवक्ता"},
            {"thaana", "ދިވެހިރާއްޖެ", "ވަކީލު"},
        };
        for (const auto& sc : scripts) {
            const QString a = QString::fromUtf8(sc.a);
            const QString b = QString::fromUtf8(sc.b);
            QTest::addRow("block, %s", sc.script) << 1 << dejavu << QStringList{"12", a, b, "Me Dupont", "", "", ""};
            QTest::addRow("circular, %s", sc.script) << 2 << dejavu << QStringList{"12", a, b, "Piece", b, "", ""};
        }
        QTest::newRow("block, nastaliq") << 1 << QStringLiteral("Noto Nastaliq Urdu")
                                         << QStringList{"12", QString::fromUtf8("عدالت عظمیٰ"), "", "", "", "", ""};
    }
    void samePicture()
    {
        QFETCH(int, kind);
        QFETCH(QString, font);
        QFETCH(QStringList, texts);
        stamping::RunSettings s = settingsWith(fields(texts, {20, 14, 14, 12, 12, 12, 12}));
        plainStampIn(s, font, kind);
        stamping::StampLayout layout = stamping::layoutStamp(s);
        if (layout.widest >= 0)
            s.ind_Largeur_max = layout.widest;
        const QString blank = tempPath(QStringLiteral("blank.pdf"));
        const QString out = tempPath(QStringLiteral("stamped.pdf"));
        QVERIFY(blankPdf(blank, 1));
        QVERIFY(stampPdf(blank, out, [&](PdfEngine& e, int, int) {
            if (kind == 1)
                stamping::drawBlockStamp(e, s, int64_t(layout.height), texts[0], 0, 1, 1, 1);
            else
                stamping::drawCircularStamp(e, s, int64_t(layout.height), texts[0], 0, 1, 1, 1);
        }));
        const QImage page = render(out, tempPath(QStringLiteral("page")), 1, 72 * kScale)
                                .convertToFormat(QImage::Format_Grayscale8);

        // The preview's group put where the page has the stamp: its axis
        // in the middle of the page, its y 10 (the top of the number's
        // circle, the top of the big circle) at the stamp's top edge, 25
        // points below the page's.
        const double top = 25;
        const double dy = top - 10;
        const QRect area = inkBox(page).adjusted(-40, -40, 40, 40);
        const Ink pageInk = inkOf(page.copy(area));
        const auto drawn = [&](const Group2D& group) {
            QImage image(area.size(), QImage::Format_Grayscale8);
            image.fill(Qt::white);
            QPainter g(&image);
            g.setRenderHint(QPainter::Antialiasing);
            g.translate(-area.topLeft());
            g.scale(kScale, kScale);
            stamping::drawGroup(g, group, 595 / 2.0, dy);
            return image;
        };
        const Ink previewInk = inkOf(drawn(*layout.group));
        for (const Shape2D& shape : layout.group->shapes) {
            Group2D alone;
            alone.rotation = layout.group->rotation;
            alone.append(shape);
            const QImage picture = drawn(alone);
            if (shape.kind == Shape2D::Kind::Rectangle) {
                // The frame, around everything: as wide as on the page.
                const int wide = inkBox(picture).width();
                QVERIFY2(std::abs(wide - pageInk.size.width() + 80) <= 2,
                         qPrintable(QStringLiteral("frame %1 pixels wide, on the page %2").arg(wide).arg(pageInk.size.width() - 80)));
                continue;
            }
            if (shape.kind != Shape2D::Kind::Text)
                continue;
            const bool rimUnit = kind == 2 && !texts.contains(shape.text);
            const Match m = matchOnPage(inkOf(picture), previewInk, pageInk, rimUnit ? 12 : 24);
            // (A rim unit's edge pixels may fall either side: the page
            // writes it straight from a point of its circle, the preview
            // about its middle.)
            QVERIFY2(m.lost <= (rimUnit ? 0.03 : 0.01) && m.added <= 0.04,
                     qPrintable(QStringLiteral("\"%1\": %2 % of its ink not on the page, %3 % of the page's ink there not in "
                                               "the preview")
                                    .arg(shape.text)
                                    .arg(m.lost * 100, 0, 'f', 1)
                                    .arg(m.added * 100, 0, 'f', 1)));
        }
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

VELLOX_TEST(TestPreviewPage)
#include "test_preview_page.moc"

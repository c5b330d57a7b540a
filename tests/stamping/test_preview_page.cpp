// The preview and the stamped page show the same ink, shape by shape (the
// window's preview against its stamped page:
// tests/main_window/test_window1_preview_page.cpp).

#include "vellox_test.h"

#include "shared/globals.h"
#include "stamp_support.h"
#include "stamping/stamp_drawing.h"
#include "stamping/stamp_preview.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

using namespace stamp_support;

namespace {

const int kScale = 4;  // pixels a point, page and preview alike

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

private slots:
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

};

VELLOX_TEST(TestPreviewPage)
#include "test_preview_page.moc"

// The stamp preview: the layout of both stamp kinds and the placement on the
// canvas (the window's use of it: tests/main_window/test_window1_preview.cpp).

#include "vellox_test.h"

#include "shared/globals.h"
#include "stamp_support.h"
#include "stamping/stamp_preview.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <memory>

using stamping::StampFields;
using stamping::StampLayout;

namespace {

using stamp_support::fields;
// The stored settings with these texts and sizes, taken now.
const auto withFields = stamp_support::settingsWith;

stamping::StampFont face()
{
    return stamping::stampFont(stamping::RunSettings::fromGlobals());
}

QList<const Shape2D*> shapesOf(const StampLayout& l, Shape2D::Kind kind)
{
    QList<const Shape2D*> out;
    for (const Shape2D& s : l.group->shapes)
        if (s.kind == kind)
            out << &s;
    return out;
}

const Shape2D* textShape(const StampLayout& l, const QString& text)
{
    for (const Shape2D& s : l.group->shapes)
        if (s.kind == Shape2D::Kind::Text && s.text == text)
            return &s;
    return nullptr;
}

// Where the group's point (x, y) lands on the canvas.
QPointF onCanvas(const StampLayout& l, const stamping::StampPlacement& p, double x, double y)
{
    const double t = l.group->rotation;
    return {x * std::cos(t) - y * std::sin(t) + p.dx, x * std::sin(t) + y * std::cos(t) + p.dy};
}

}  // namespace

class TestPreview : public VelloxTestCase
{
    Q_OBJECT

private slots:
    void blockLayout_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("frame");
        QTest::addColumn<double>("height");
        QTest::addColumn<QList<double>>("baselines");  // lines shown, in order
        QTest::addColumn<int>("widest");

        const QStringList four{"12", "Maitre Dupont", "Avocat a la Cour du Palais", "42 Bd", "75000"};
        // As on the page, below the top edge (y 10): r = 20, the circle to
        // y 50, the pen at 52, then each line its own size + 2 lower: 14, 12,
        // 10, 10. The stamp height: 2r + 2, 15, the lines' sizes + 2.
        QTest::newRow("number and four lines") << four << false << 111.0 << QList<double>{68, 82, 94, 106} << 2;
        QTest::newRow("with frame") << four << true << 113.0 << QList<double>{68, 82, 94, 106} << 2;
        QTest::newRow("empty number")
            << QStringList{"", "Maitre Dupont", "Avocat"} << false << 15.0 + 16 + 14 << QList<double>{26, 40} << 1;
        QTest::newRow("empty line between filled ones")
            << QStringList{"", "Maitre", "", "Avocat"} << false << 15.0 + 16 + 12 << QList<double>{26, 38} << 1;
        QTest::newRow("nothing") << QStringList{} << false << 15.0 << QList<double>{} << 0;
        QTest::newRow("frame only") << QStringList{} << true << 17.0 << QList<double>{} << 0;
        QTest::newRow("number widest") << QStringList{"2024-000123", "a", "b"} << false << -1.0 << QList<double>{}
                                       << 0;
    }
    void blockLayout()
    {
        QFETCH(QStringList, texts);
        QFETCH(bool, frame);
        QFETCH(double, height);
        QFETCH(QList<double>, baselines);
        QFETCH(int, widest);
        Globals::fl_withFrame = frame;
        const StampFields f = fields(texts);
        const StampLayout l = stamping::layoutStamp(withFields(f));

        QCOMPARE(l.widest, widest);
        if (height >= 0)
            QCOMPARE(l.height, height);
        QList<double> got;
        for (int i = 1; i <= 6; ++i)
            if (const Shape2D* s = textShape(l, f.text[size_t(i)]); s && !f.text[size_t(i)].isEmpty())
                got << s->y;
        if (height >= 0)
            QCOMPARE(got, baselines);
        for (const Shape2D& s : l.group->shapes)
            QCOMPARE(s.x, 0.0);

        const auto rects = shapesOf(l, Shape2D::Kind::Rectangle);
        QCOMPARE(rects.size(), frame ? 1 : 0);
        if (frame) {
            // Behind everything, as on the page: its top 7 points above the
            // top edge with a number, 3 without; its bottom the number's
            // descent + 3 below the last baseline (7 without a number); 20
            // wider than the widest line, which is the width the stamp is
            // placed by.
            const bool number = !f.text[0].isEmpty();
            QCOMPARE(&l.group->shapes.front(), rects.first());
            QCOMPARE(rects.first()->y - rects.first()->height / 2, number ? 3.0 : 7.0);
            const double descent = stamping::lineHeight(face(), 20) - stamping::textAscent(face(), 20);
            const double last = baselines.isEmpty() ? 10 + (number ? 42 : 0) : baselines.last();
            QCOMPARE(rects.first()->y + rects.first()->height / 2, last + (number ? descent + 3 : 7));
            QCOMPARE(rects.first()->width, l.wmax);
        }
        QCOMPARE(shapesOf(l, Shape2D::Kind::Oval).size(), f.text[0].isEmpty() ? 0 : 1);
    }

    // The circle holds the number: radius s0, or half the number's width + 5
    // when that is larger; the number's baseline lies (r - descent)/2 below
    // its centre, as on the page.
    void blockNumberCircle()
    {
        for (const QString& number : {QStringLiteral("7"), QStringLiteral("2024-000123-B")}) {
            const StampLayout l = stamping::layoutStamp(withFields(fields({number})));
            const double w0 = stamping::textWidth(face(), 20, number);
            const double r = std::max(20.0, w0 / 2 + 5);
            const Shape2D* circle = shapesOf(l, Shape2D::Kind::Oval).first();
            QCOMPARE(circle->width, 2 * r);
            QCOMPARE(circle->y, 10 + r);
            const double descent = stamping::lineHeight(face(), 20) - stamping::textAscent(face(), 20);
            QCOMPARE(textShape(l, number)->y, 10 + r + (r - descent) / 2);
            QCOMPARE(l.height, 2 * r + 2 + 15);
        }
    }

    void circularLayout_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addRow("all rows") << QStringList{"12", "MAITRE DUPONT", "BARREAU DE PARIS", "Piece", "Page #i/#n",
                                                 "five", "six"};
        QTest::addRow("empty line 4") << QStringList{"12", "A", "B", "Piece"};
        QTest::addRow("empty line 3") << QStringList{"12", "A", "B", "", "Page"};
        QTest::addRow("empty number") << QStringList{"", "A", "B", "Piece", "Page"};
        QTest::addRow("wide centre") << QStringList{"12", "", "", "A very long third line of the stamp", "x"};
    }
    void circularLayout()
    {
        QFETCH(QStringList, texts);
        Globals::type_Plomek = 2;
        Globals::ind_Largeur_max = 4;
        const StampFields f = fields(texts);
        const StampLayout l = stamping::layoutStamp(withFields(f));
        QCOMPARE(l.widest, -1);

        const auto circles = shapesOf(l, Shape2D::Kind::Oval);
        QCOMPARE(circles.size(), 2);
        const Shape2D* big = circles[0];
        const Shape2D* small = circles[1];
        QCOMPARE(big->y, l.cy);
        QCOMPARE(small->y, l.cy);
        // As on the page: the big circle's top at y 10, the ring as wide as
        // the larger rim size + 6, the small circle as high as the sizes of
        // the rows together twice over, or their width + 20.
        QCOMPARE(big->y - big->width / 2, 10.0);
        QCOMPARE(l.wmax, big->width);
        QCOMPARE(big->width, small->width + 2 * (14 + 6));
        const double S = 20 + 10 + (f.text[4].isEmpty() ? 0 : 10);
        QVERIFY(small->width >= 2 * S - 1e-9);
        // The height the run places the stamp at the bottom by holds it.
        QVERIFY(l.height >= big->width - 1e-9);

        // Lines 5 and 6 never show; line 4 only when it holds text.
        QVERIFY(!textShape(l, "five") && !textShape(l, "six"));
        QCOMPARE(textShape(l, "Page") != nullptr || textShape(l, "Page 999/999") != nullptr || texts.value(4) == "x",
                 !f.text[4].isEmpty());

        // Line 3 over the number over line 4, inside the small circle.
        const Shape2D* n = &l.group->shapes[2];
        const Shape2D* l3 = &l.group->shapes[3];
        QCOMPARE(n->text, f.text[0]);
        QVERIFY(l3->y < n->y);
        QVERIFY(l3->y - 10 > l.cy - small->width / 2);
        if (!f.text[4].isEmpty()) {
            const Shape2D* l4 = &l.group->shapes[4];
            QVERIFY(n->y < l4->y && l4->y < l.cy + small->width / 2);
        }

        // Rim characters: on their circles about the centre, line 1 over the
        // top and line 2 under the bottom, each reading left to right.
        for (int lineNo : {1, 2}) {
            const QString text = f.text[size_t(lineNo)];
            // After the circles, the number and lines 3 (and 4): line 1, then line 2.
            const size_t firstChar = f.text[4].isEmpty() ? 4 : 5;
            QList<const Shape2D*> chars;
            for (size_t i = firstChar; i < l.group->shapes.size(); ++i)
                chars << &l.group->shapes[i];
            chars = lineNo == 1 ? chars.mid(0, f.text[1].size()) : chars.mid(f.text[1].size());
            QCOMPARE(chars.size(), text.size());
            double radius = -1;
            double sumX = 0;
            for (int k = 0; k < chars.size(); ++k) {
                QCOMPARE(chars[k]->text, QString(text.at(k)));
                const double d = std::hypot(chars[k]->x, chars[k]->y - l.cy);
                if (radius < 0)
                    radius = d;
                QVERIFY(std::abs(d - radius) < 1e-6);
                if (k > 0)
                    QVERIFY(chars[k]->x > chars[k - 1]->x);
                QVERIFY(lineNo == 1 ? chars[k]->y < l.cy : chars[k]->y > l.cy);
                sumX += chars[k]->x;
            }
            if (!chars.isEmpty()) {
                // Centred on the vertical axis (within one character's width).
                QVERIFY(std::abs(sumX / chars.size()) < f.size[size_t(lineNo)]);
                QVERIFY(radius > small->width / 2 && radius < big->width / 2);
            }
        }
    }

    void placement_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("positionH");
        QTest::addColumn<int>("positionV");
        QTest::addColumn<int>("delta");
        for (int kind : {1, 2})
            for (int h : {-2, -1, 0, 1, 2, 7})
                for (int v : {0, 1})
                    QTest::addRow("kind %d h %d v %d", kind, h, v) << kind << h << v << 12;
    }
    void placement()
    {
        QFETCH(int, kind);
        QFETCH(int, positionH);
        QFETCH(int, positionV);
        QFETCH(int, delta);
        Globals::type_Plomek = kind;
        Globals::positionH = positionH;
        Globals::positionV = positionV;
        Globals::delta_Y = delta;
        const int W = 760;
        const int H = 262;
        StampLayout l = stamping::layoutStamp(withFields(fields({"12", "Maitre", "Avocat", "Piece", "Page"})));
        const stamping::StampPlacement p = stamping::placeStamp(l, W, H, stamping::RunSettings::fromGlobals());

        const double half = l.wmax / 2;
        const QHash<int, double> posX{{-2, half + 5}, {-1, (half + 5 + W / 2.0) / 2},
                                      {1, (W / 2.0 + W - 5 - half) / 2}, {2, W - 5 - half}};
        QCOMPARE(p.posX, posX.value(positionH, W / 2.0));
        QCOMPARE(p.dx, p.posX);
        const double dy = positionV == 0 ? delta : kind == 1 ? H - delta - l.height - 10 : H - delta - 2 * l.cy;
        QCOMPARE(p.dy, dy);

        // Turned, the stamp keeps its pivot in place, the page's: the middle
        // of the block's depth, the centre of the circles.
        const double pivot = l.pivot;
        QVERIFY(pivot > 10 && pivot < 10 + l.height);
        if (kind == 2)
            QCOMPARE(pivot, l.cy);
        for (double angle : {30.0, 90.0, 180.0, -45.0}) {
            Globals::angleRot = angle;
            const stamping::StampPlacement q = stamping::placeStamp(l, W, H, stamping::RunSettings::fromGlobals());
            QCOMPARE(l.group->rotation, angle / 180 * 3.1415926536);
            const QPointF at = onCanvas(l, q, 0, pivot);
            QVERIFY(std::abs(at.x() - p.posX) < 1e-6);
            QVERIFY(std::abs(at.y() - (p.dy + pivot)) < 1e-6);
        }
    }

    // "#i" and "#n" show as 999; the number shows as typed.
    void placeholders()
    {
        const StampLayout l = stamping::layoutStamp(withFields(fields({"#i", "Page #i of #n"})));
        QVERIFY(textShape(l, "#i"));
        QVERIFY(textShape(l, "Page 999 of 999"));
    }

};

VELLOX_TEST(TestPreview)
#include "test_preview.moc"

// Scripts taller than Latin in the stamp: Nastaliq's dots and slanting words,
// Arabic with its vowel marks, Thaana, Tibetan stacks, Thai and Malayalam
// marks. On the page, read back by poppler, no glyph of a block line reaches
// into the next one, the circle or the frame, and the rim's glyphs stay
// between the circles; the preview puts the circles, the lines and the
// number where the page has them; the rim's units copy as typed.

#include "vellox_test.h"

#include "pdf/pdf_engine.h"
#include "stamp_support.h"
#include "stamping/stamp_drawing.h"
#include "stamping/stamp_preview.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <map>

using namespace stamp_support;

namespace {

const int kScale = 4;  // pixels a point

// The colours each text object of a page is drawn in: text object k (in the
// order of the page's content) in colour k % kColours; black stays the
// circles' and the frame's.
const int kColours = 62;
QColor colourOf(int k)
{
    const int i = k % kColours + 1;  // 1..62 of 4 x 4 x 4 levels, black (0) and white (63) left out
    return QColor(85 * (i % 4), 85 * (i / 4 % 4), 85 * (i / 16 % 4));
}

// A page rendered without smoothing, each of its text objects (BT ... ET)
// in its own colour: the ink of each line, or rim unit, apart.
struct Inks
{
    QImage image;
    int objects = 0;  // text objects
    // Pixels of text object k (k < kColours) and of black.
    std::map<int, QList<QPoint>> text;
    QList<QPoint> black;
};

Inks colouredInks(const QString& pdf, const QString& scratch)
{
    Inks inks;
    const QString qdf = scratch + QStringLiteral(".qdf.pdf");
    QProcess::execute(QStringLiteral("qpdf"), {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), pdf, qdf});
    QFile in(qdf);
    if (!in.open(QIODevice::ReadOnly))
        return inks;
    QByteArray data = in.readAll();
    in.close();
    QByteArray out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = data.indexOf("\nBT\n", from);
        if (at < 0)
            break;
        out += data.mid(from, at + 4 - from);
        const QColor c = colourOf(inks.objects++);
        out += QByteArray::number(c.redF(), 'f', 4) + ' ' + QByteArray::number(c.greenF(), 'f', 4) + ' ' +
               QByteArray::number(c.blueF(), 'f', 4) + " rg\n";
        from = at + 4;
    }
    out += data.mid(from);
    const QString coloured = scratch + QStringLiteral(".coloured.pdf");
    QFile raw(scratch + QStringLiteral(".raw.pdf"));
    raw.open(QIODevice::WriteOnly);
    raw.write(out);
    raw.close();
    QProcess fix;
    fix.setStandardOutputFile(coloured);
    fix.start(QStringLiteral("fix-qdf"), {raw.fileName()});
    fix.waitForFinished();
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(72 * kScale), QStringLiteral("-aa"),
                       QStringLiteral("no"), QStringLiteral("-aaVector"), QStringLiteral("no"), QStringLiteral("-singlefile"),
                       coloured, scratch});
    inks.image = QImage(scratch + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < inks.image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(inks.image.constScanLine(y));
        for (int x = 0; x < inks.image.width(); ++x) {
            const QRgb p = row[x];
            if (p == qRgb(255, 255, 255))
                continue;
            if (qRed(p) < 20 && qGreen(p) < 20 && qBlue(p) < 20) {
                inks.black << QPoint(x, y);
                continue;
            }
            for (int k = 0; k < kColours; ++k) {
                const QColor c = colourOf(k);
                if (std::abs(qRed(p) - c.red()) < 12 && std::abs(qGreen(p) - c.green()) < 12 &&
                    std::abs(qBlue(p) - c.blue()) < 12) {
                    inks.text[k] << QPoint(x, y);
                    break;
                }
            }
        }
    }
    return inks;
}

// The box of some pixels, in points.
QRectF boxOf(const QList<QPoint>& points)
{
    QRect r;
    for (const QPoint& p : points)
        r |= QRect(p, QSize(1, 1));
    return QRectF(r.left() / double(kScale), r.top() / double(kScale), r.width() / double(kScale),
                  r.height() / double(kScale));
}

// The ink of a preview shape in the group's coordinates (y downwards), for
// a text drawn upright.
QRectF shapeInk(const Shape2D& s)
{
    return s.glyphs.boundingRect().translated(s.x, s.y);
}

struct Tall
{
    const char* name;
    const char* family;
    const char* text;
};

// The tall texts, in the faces the users chose for them.
const Tall kTall[] = {
    {"nastaliq", "Noto Nastaliq Urdu", "عدالت عظمیٰ پاکستان"},
    {"naskh with harakat", "Noto Naskh Arabic", "بِسْمِ اللَّهِ الرَّحْمَٰنِ"},
    {"thaana", "Noto Sans Thaana", "ދިވެހިރާއްޖޭގެ ޤާނޫނު"},
    {"tibetan", "Noto Serif Tibetan", "བོད་ཀྱི་སྐད་ཡིག་བསྒྲིགས"},
    {"thai", "Noto Sans Thai", "ศาลฎีกา ปั้นน้ำใจ"},
    {"malayalam", "Noto Sans Malayalam", "ക്കോടതി സുപ്രീം"},
};

// Text objects' rows: the first and last pixel row of each.
struct Rows
{
    int top = 0;
    int bottom = 0;
};

}  // namespace

class TestTallScripts : public VelloxTestCase
{
    Q_OBJECT

    QString stamp(stamping::RunSettings& s, const QString& name, stamping::StampLayout* layoutOut = nullptr)
    {
        stamping::StampLayout layout = stamping::layoutStamp(s);
        if (layout.widest >= 0)
            s.ind_Largeur_max = layout.widest;
        const QString blank = tempPath(QStringLiteral("blank.pdf"));
        const QString out = tempPath(name + QStringLiteral(".pdf"));
        if (!QFile::exists(blank))
            blankPdf(blank, 1);
        ReportingEngine e;
        const bool ok = stampPdf(e, blank, out, [&](PdfEngine& en, int, int) {
            if (s.type_Plomek == 1)
                stamping::drawBlockStamp(en, s, int64_t(layout.height), s.fields.text[0], 0, 1, 1, 1);
            else
                stamping::drawCircularStamp(en, s, int64_t(layout.height), s.fields.text[0], 0, 1, 1, 1);
        });
        if (layoutOut)
            *layoutOut = layout;
        return ok ? out : QString();
    }

private slots:
    void blockLinesApart_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("text");
        for (const Tall& t : kTall)
            QTest::newRow(t.name) << QString::fromUtf8(t.family) << QString::fromUtf8(t.text);
    }
    // A 20 pt tall line over "Me Dupont", another tall line and a Latin one:
    // each line's glyphs lie in rows of their own, below the number's circle
    // and inside the frame; the preview has each line, the circle and the
    // number where the page has them, to a point.
    void blockLinesApart()
    {
        QFETCH(QString, family);
        QFETCH(QString, text);
        stamping::RunSettings s =
            settingsWith(fields({"12", text, "Me Dupont", text, "Avocat", "", ""}, {20, 20, 14, 14, 12, 12, 12}));
        plainStampIn(s, family, 1);
        stamping::StampLayout layout;
        const QString out = stamp(s, QStringLiteral("block"), &layout);
        QVERIFY(!out.isEmpty());
        const Inks inks = colouredInks(out, tempPath(QStringLiteral("block")));
        // The number and lines 1 to 4, each one text object.
        QCOMPARE(inks.objects, 5);
        std::vector<Rows> rows;
        for (int k = 0; k < 5; ++k) {
            QVERIFY2(!inks.text.at(k).isEmpty(), qPrintable(QString::number(k)));
            const QRectF b = boxOf(inks.text.at(k));
            rows.push_back({int(std::lround(b.top() * kScale)), int(std::lround(b.bottom() * kScale)) - 1});
        }
        for (int k = 1; k + 1 < 5; ++k)
            QVERIFY2(rows[size_t(k)].bottom < rows[size_t(k + 1)].top,
                     qPrintable(QStringLiteral("line %1 reaches row %2, line %3 starts at row %4")
                                    .arg(k).arg(rows[size_t(k)].bottom).arg(k + 1).arg(rows[size_t(k + 1)].top)));
        // The frame: the black box around everything; the circle: the black
        // pixels away from the frame's edges.
        const QRectF frame = boxOf(inks.black);
        QList<QPoint> circle;
        for (const QPoint& p : inks.black) {
            const double x = p.x() / double(kScale), y = p.y() / double(kScale);
            if (x > frame.left() + 1.5 && x < frame.right() - 1.5 && y > frame.top() + 1.5 && y < frame.bottom() - 1.5)
                circle << p;
        }
        const QRectF ring = boxOf(circle);
        QVERIFY(!ring.isEmpty());
        for (int k = 1; k < 5; ++k) {
            const QRectF b = boxOf(inks.text.at(k));
            QVERIFY2(frame.adjusted(0.5, 0.5, -0.5, -0.5).contains(b),
                     qPrintable(QStringLiteral("line %1 crosses the frame").arg(k)));
            QVERIFY2(b.top() > ring.bottom(), qPrintable(QStringLiteral("line %1 reaches the circle").arg(k)));
        }

        // The preview: its group's y 10 is the block's top edge, 25 points
        // below the page's; its axis is the page's middle.
        const double dy = 25 - 10;
        const double dx = 595 / 2.0;
        QList<const Shape2D*> texts;
        const Shape2D* oval = nullptr;
        const Shape2D* rect = nullptr;
        for (const Shape2D& sh : layout.group->shapes) {
            if (sh.kind == Shape2D::Kind::Text)
                texts << &sh;
            else if (sh.kind == Shape2D::Kind::Oval)
                oval = &sh;
            else
                rect = &sh;
        }
        QCOMPARE(texts.size(), 5);
        QVERIFY(oval && rect);
        const auto near = [](double a, double b) { return std::abs(a - b) <= 1; };
        for (int k = 0; k < 5; ++k) {
            const QRectF page = boxOf(inks.text.at(k));
            const QRectF preview = shapeInk(*texts[k]).translated(dx, dy);
            QVERIFY2(near(page.top(), preview.top()) && near(page.bottom(), preview.bottom()) &&
                         near(page.center().x(), preview.center().x()),
                     qPrintable(QStringLiteral("text %1: page %2..%3, preview %4..%5")
                                    .arg(k).arg(page.top()).arg(page.bottom()).arg(preview.top()).arg(preview.bottom())));
        }
        QVERIFY2(near(ring.height(), oval->height + 1) && near(ring.center().y(), oval->y + dy),
                 qPrintable(QStringLiteral("circle %1 at %2, preview %3 at %4")
                                .arg(ring.height()).arg(ring.center().y()).arg(oval->height).arg(oval->y + dy)));
        QVERIFY2(near(frame.height(), rect->height + 1) && near(frame.center().y(), rect->y + dy),
                 qPrintable(QStringLiteral("frame %1 at %2, preview %3 at %4")
                                .arg(frame.height()).arg(frame.center().y()).arg(rect->height).arg(rect->y + dy)));
    }

    void rimBetweenCircles_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("third");
        for (const Tall& t : kTall)
            QTest::newRow(t.name) << QString::fromUtf8(t.family) << QString::fromUtf8(t.text) << QStringLiteral("Piece");
        QTest::newRow("latin, line 3 empty") << QStringLiteral("DejaVu Sans") << QStringLiteral("MAITRE DUPONT")
                                             << QString();
    }
    // Tall text on both rims at 14 pt: every pixel of its glyphs lies
    // between the two circles; the preview's circles, its middle rows and
    // its rim are the page's, to a point.
    void rimBetweenCircles()
    {
        QFETCH(QString, family);
        QFETCH(QString, text);
        QFETCH(QString, third);
        stamping::RunSettings s =
            settingsWith(fields({"12", text, text, third, "Page 4", "", ""}, {20, 14, 14, 12, 12, 12, 12}));
        plainStampIn(s, family, 2);
        stamping::StampLayout layout;
        const QString out = stamp(s, QStringLiteral("circular"), &layout);
        QVERIFY(!out.isEmpty());
        const Inks inks = colouredInks(out, tempPath(QStringLiteral("circular")));
        QVERIFY(!inks.black.isEmpty());
        const QRectF outer = boxOf(inks.black);
        const QPointF centre = outer.center() * kScale;
        std::vector<double> distances;
        for (const QPoint& p : inks.black)
            distances.push_back(QLineF(centre, QPointF(p) + QPointF(0.5, 0.5)).length() / kScale);
        const auto [lo, hi] = std::minmax_element(distances.begin(), distances.end());
        const double middle = (*lo + *hi) / 2;
        double innerEdge = 0, outerEdge = *hi;
        for (double d : distances) {
            if (d < middle)
                innerEdge = std::max(innerEdge, d);
            else
                outerEdge = std::min(outerEdge, d);
        }
        // Line 3 (when not empty, else a blank, drawing nothing), the
        // number, line 4, then the rim's units, one text object each.
        const int firstRim = 3;
        QVERIFY(inks.objects > firstRim);
        int rimPixels = 0;
        for (int k = firstRim; k < std::min(inks.objects, kColours); ++k) {
            const auto it = inks.text.find(k);
            if (it == inks.text.end())
                continue;
            for (const QPoint& p : it->second) {
                const double d = QLineF(centre, QPointF(p) + QPointF(0.5, 0.5)).length() / kScale;
                ++rimPixels;
                QVERIFY2(d > innerEdge && d < outerEdge,
                         qPrintable(QStringLiteral("unit %1 at %2 pt from the centre, the circles at %3 and %4")
                                        .arg(k).arg(d).arg(innerEdge).arg(outerEdge)));
            }
        }
        QVERIFY(rimPixels > 0);

        // The preview: the big circle's top at the group's y 10, 25 points
        // below the page's top.
        const double dy = 25 - 10;
        const double dx = 595 / 2.0;
        const Shape2D& big = layout.group->shapes.at(0);
        const Shape2D& small = layout.group->shapes.at(1);
        const auto near = [](double a, double b) { return std::abs(a - b) <= 1; };
        QVERIFY2(near(big.width, 2 * outerEdge + 1) && near(small.width, 2 * innerEdge - 1),
                 qPrintable(QStringLiteral("circles %1 and %2 across, preview %3 and %4")
                                .arg(2 * outerEdge + 1).arg(2 * innerEdge - 1).arg(big.width).arg(small.width)));
        QVERIFY(near(big.y + dy, centre.y() / kScale) && near(dx, centre.x() / kScale));
        // The middle rows: the number (and line 3, line 4) where the page
        // has them.
        for (const Shape2D& sh : layout.group->shapes) {
            if (sh.kind != Shape2D::Kind::Text || sh.text.isEmpty())
                continue;
            int k = -1;
            if (sh.text == s.fields.text[0])
                k = 1;
            else if (sh.text == third)
                k = 0;
            else if (sh.text == QLatin1String("Page 4"))
                k = 2;
            if (k < 0)
                continue;
            const QRectF page = boxOf(inks.text.at(k));
            const QRectF preview = shapeInk(sh).translated(dx, dy);
            QVERIFY2(near(page.top(), preview.top()) && near(page.bottom(), preview.bottom()),
                     qPrintable(QStringLiteral("\"%1\": page %2..%3, preview %4..%5")
                                    .arg(sh.text).arg(page.top()).arg(page.bottom()).arg(preview.top()).arg(preview.bottom())));
        }
    }

    // Latin keeps the layout its sizes give: no room is added.
    void latinTakesNoRoom()
    {
        stamping::RunSettings s = settingsWith(
            fields({"12", "Cabinet Martin & Associés", "Affaire Dupont c/ Durand", "Pièce n° 3", "RG 24/01234", "", ""},
                   {20, 11, 11, 11, 11, 11, 11}));
        plainStampIn(s, QStringLiteral("DejaVu Sans"), 1);
        const stamping::StampLayout block = stamping::layoutStamp(s);
        // 2r + 2, 15, 4 lines of 13, 2 for the frame.
        QCOMPARE(block.height, 2 * 20 + 2 + 15 + 4 * 13 + 2.0);
        s.type_Plomek = 2;
        const stamping::StampLayout circular = stamping::layoutStamp(s);
        const double ring = (circular.group->shapes.at(0).width - circular.group->shapes.at(1).width) / 2;
        QCOMPARE(ring, 11 + 6.0);
    }

    void rimCopiesAsTyped_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("text");
        QTest::newRow("thai sara am") << "Noto Sans Thai" << QString::fromUtf8("คำ น้ำ");
        QTest::newRow("thai from another face") << "DejaVu Sans" << QString::fromUtf8("คำ น้ำ");
        QTest::newRow("malayalam from another face") << "DejaVu Sans" << QString::fromUtf8("ക്കോ കൊ");
        QTest::newRow("malayalam split vowel") << "Noto Sans Malayalam" << QString::fromUtf8("ക്കോ കൊ");
        QTest::newRow("emoji sequence with a box") << "DejaVu Sans" << QString::fromUtf8("a👩‍⚖️b");
        QTest::newRow("naskh with harakat") << "Noto Naskh Arabic" << QString::fromUtf8("الرَّحْمَٰنِ");
    }
    // The rim's units, written one by one as the rim writes them, read back
    // as the text typed, unit by unit.
    void rimCopiesAsTyped()
    {
        QFETCH(QString, family);
        QFETCH(QString, text);
        const QString blank = tempPath(QStringLiteral("blank.pdf"));
        const QString out = tempPath(QStringLiteral("rim.pdf"));
        QVERIFY(blankPdf(blank, 1));
        ReportingEngine e;
        QStringList typed;
        QVERIFY(stampPdf(e, blank, out, [&](PdfEngine& en, int, int) {
            en.SetFont(family, 0x19000000, 14, true, 2);
            const std::vector<PdfTextUnit> units = en.GetTextUnits(text);
            for (size_t k = 0; k < units.size(); ++k) {
                typed << units[k].text;
                if (!units[k].text.trimmed().isEmpty())
                    en.WriteTextUnit(text, k, 0, 60 + 60 * double(k), 700);
            }
        }));
        // The units cut the text (in display order, without the joiners
        // and variation selectors that draw nothing), nothing left out nor
        // added.
        const auto sorted = [](QString t) {
            t.remove(QChar(0x200D));
            t.remove(QChar(0xFE0F));
            QList<uint> cps = t.toUcs4();
            std::sort(cps.begin(), cps.end());
            return cps;
        };
        QCOMPARE(sorted(typed.join(QString())), sorted(text));
        const QString back = vellox_test::pdfText(out, 1);
        QStringList pieces = back.split(QRegularExpression(QStringLiteral("[\\s\\x{200E}\\x{200F}\\x{202A}-\\x{202E}]+")),
                                        Qt::SkipEmptyParts);
        QStringList expected;
        for (const QString& u : typed)
            if (!u.trimmed().isEmpty())
                expected << u;
        // Right-to-left units come back in the order poppler reads them.
        pieces.sort();
        expected.sort();
        QCOMPARE(pieces, expected);
    }
};

VELLOX_TEST(TestTallScripts)
#include "test_tall_scripts.moc"

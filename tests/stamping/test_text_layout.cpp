// Lines that mix directions, and lines on the rim of the circular stamp,
// stamped on real pages, drawn by poppler and compared glyph by glyph with an
// independent layout of the same line (the fribidi command for the levels,
// rule L2 for the order of the runs, hb-shape for each run, the outlines read
// from the font file by Qt). Poppler gives every glyph's origin and outline
// as it draws the page, whatever text the page carries for copying.

#include "vellox_test.h"

#include "stamp_support.h"
#include "stamping/stamp_drawing.h"
#include "stamping/stamp_geometry.h"
#include "stamping/stamp_preview.h"
#include "text_oracle.h"

#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <cmath>

using namespace stamp_support;

namespace {

const QChar kRLE(0x202B);
const QChar kPDF(0x202C);

// The horizontal extents of the groups of ink of `image` (the words of a
// line), in pixels: columns with ink, gaps narrower than `gap` closed.
QList<QPair<int, int>> inkSpans(const QImage& image, int gap)
{
    QList<QPair<int, int>> out;
    int last = -gap - 1;
    for (int x = 0; x < image.width(); ++x) {
        bool ink = false;
        for (int y = 0; y < image.height() && !ink; ++y)
            ink = qGray(image.pixel(x, y)) < 160;
        if (!ink)
            continue;
        if (x - last > gap)
            out.append({x, x});
        out.last().second = x;
        last = x;
    }
    return out;
}

QString spansText(const QList<QPair<int, int>>& spans)
{
    QStringList out;
    for (const auto& sp : spans)
        out << QStringLiteral("%1-%2").arg(sp.first).arg(sp.second);
    return out.join(QLatin1Char(' '));
}


QString fontFile(const QString& family)
{
    return PdfEngine::FontFilePath(family, 0x19000000);
}

}  // namespace

class TestTextLayout : public VelloxTestCase
{
    Q_OBJECT

    QString blank()
    {
        const QString path = tempPath(QStringLiteral("blank.pdf"));
        if (!QFile::exists(path))
            blankPdf(path, 1);
        return path;
    }

private slots:
    void init()
    {
        VelloxTestCase::init();
        if (!text_oracle::available())
            QSKIP("the fribidi and hb-shape commands are not installed");
    }

    // A line that mixes directions is written in the order the independent
    // layout finds: every glyph where it lies there, to 0.01 pt.
    void mixedDirections_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("display");  // the words from left to right, for the record
        QTest::newRow("hebrew word before digits") << QString::fromUtf8("Exhibit נספח 12 page 3")
                                                   << QString::fromUtf8("Exhibit 12 חפסנ page 3");
        QTest::newRow("arabic word before digits") << QString::fromUtf8("Pièce مستند 12 du dossier")
                                                   << QString::fromUtf8("Pièce 12 دنتسم du dossier");
        QTest::newRow("right-to-left line with latin and digits") << QString::fromUtf8("תיק abc 12 גד")
                                                                  << QString::fromUtf8("דג abc 12 קית");
        QTest::newRow("embedding") << QStringLiteral("abc ") + kRLE + QString::fromUtf8("xyz אב") + kPDF +
                                          QStringLiteral(" end")
                                   << QString::fromUtf8("abc בא xyz end");
    }
    void mixedDirections()
    {
        QFETCH(QString, text);
        QFETCH(QString, display);
        const QString family = QStringLiteral("DejaVu Sans");
        const double size = 14;
        const QString out = tempPath(QStringLiteral("mixed.pdf"));
        QVERIFY(stampPdf(blank(), out, [&](PdfEngine& e, int, int) {
            e.SetFont(family, 0x19000000, size, true, 2);
            e.WriteAngleText(text, 0, 60, 700, 0, 0);
        }));
        const text_oracle::Layout expected = text_oracle::layout(fontFile(family), text, size);
        QVERIFY(!expected.units.isEmpty());
        QString shown;
        for (const text_oracle::Unit& u : expected.units)
            shown += u.text;
        QCOMPARE(shown, display);

        // Every glyph where the independent layout puts it, to 0.01 pt, as
        // poppler draws the page.
        const QString difference = text_oracle::compareGlyphs(
            text_oracle::placed(fontFile(family), size, expected.glyphs, 60, 700, 0, 0, 842),
            text_oracle::drawnGlyphs(out, tempPath(QStringLiteral("mixed.svg"))), 0.01);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));

        // The preview draws the line as the page shows it: the same words
        // in the same places, at 4 pixels a point.
        const QImage whole = render(out, tempPath(QStringLiteral("mixed")), 1, 288).copy(200, 0, 2000, 640);
        QImage preview(whole.size(), QImage::Format_Grayscale8);
        preview.setDotsPerMeterX(11339);
        preview.setDotsPerMeterY(11339);
        preview.fill(Qt::white);
        {
            QPainter g(&preview);
            g.setRenderHint(QPainter::Antialiasing);
            g.scale(4, 4);
            g.translate(60 - 50, 842 - 700);
            g.fillPath(stamping::textGlyphs(stamping::StampFont{family, 0x19000000}, size, text), Qt::black);
        }
        const auto onPage = inkSpans(whole, 12);
        const auto shownSpans = inkSpans(preview, 12);
        const QString previewSpans = spansText(onPage) + QStringLiteral(" | preview ") + spansText(shownSpans);
        QVERIFY2(onPage.size() == shownSpans.size() && onPage.size() >= 4, qPrintable(previewSpans));
        for (qsizetype i = 0; i < onPage.size(); ++i)
            QVERIFY2(std::abs(onPage[i].first - shownSpans[i].first) <= 2 &&
                         std::abs(onPage[i].second - shownSpans[i].second) <= 2,
                     qPrintable(previewSpans));
    }

    // A letter and its marks come from one face: the chosen one where it
    // has them all, else an installed face that has them all. Every glyph is
    // where the independent layout puts it with the cluster shaped in that
    // face (the marks on their letter, as that face places them), to
    // 0.01 pt, as poppler draws the page; the run tells of nothing missing.
    void clusterFromOneFace_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cluster");   // characters DejaVu Sans lacks part of
        QTest::addColumn<QString>("fileName");  // the face that has them all
        QTest::newRow("keycap") << QString::fromUtf8("Pièce 1\u20E3 A") << QString::fromUtf8("1\u20E3")
                                << "NotoSansSymbols2-Regular.ttf";
        QTest::newRow("enclosing circle") << QString::fromUtf8("Pièce A\u20DD B") << QString::fromUtf8("A\u20DD")
                                          << "NimbusSans-Regular.otf";
        QTest::newRow("hebrew cantillation")
            << QString::fromUtf8("בְּרֵאשִׁ֖ית בָּרָא") << QString::fromUtf8("שִׁ֖") << "NotoSansHebrew-Regular.ttf";
    }
    void clusterFromOneFace()
    {
        QFETCH(QString, text);
        QFETCH(QString, cluster);
        QFETCH(QString, fileName);
        const QString family = QStringLiteral("DejaVu Sans");
        const double size = 14;
        const QString out = tempPath(QStringLiteral("cluster.pdf"));
        ReportingEngine engine;
        QVERIFY(stampPdf(engine, blank(), out, [&](PdfEngine& e, int, int) {
            e.SetFont(family, 0x19000000, size, true, 2);
            e.WriteAngleText(text, 0, 60, 700, 0, 0);
        }));
        QVERIFY2(engine.reports.isEmpty(), qPrintable(engine.reports.join(QLatin1Char('\n'))));

        // The characters of the cluster from that face, the others from the
        // chosen one.
        QString other;
        const QStringList files = QString::fromUtf8(text_oracle::run(QStringLiteral("fc-list"),
                                                                     {QStringLiteral(":"), QStringLiteral("file")}))
                                      .split(QLatin1Char('\n'));
        for (const QString& f : files) {
            if (f.trimmed().endsWith(QLatin1Char('/') + fileName + QLatin1Char(':')))
                other = f.trimmed().chopped(1);
        }
        QVERIFY2(!other.isEmpty(), qPrintable(fileName + " is not installed"));
        const QList<uint> cps = text.toUcs4();
        const QList<uint> inCluster = cluster.toUcs4();
        const qsizetype at = std::search(cps.begin(), cps.end(), inCluster.begin(), inCluster.end()) - cps.begin();
        QStringList fonts;
        for (qsizetype i = 0; i < cps.size(); ++i)
            fonts << (i >= at && i < at + inCluster.size() ? other : fontFile(family));
        const text_oracle::Layout expected = text_oracle::layout(fonts, text, size);
        QVERIFY(!expected.glyphs.isEmpty());
        const QString difference = text_oracle::compareGlyphs(
            text_oracle::placed(fontFile(family), size, expected.glyphs, 60, 700, 0, 0, 842),
            text_oracle::drawnGlyphs(out, tempPath(QStringLiteral("cluster.svg"))), 0.01);
        QVERIFY2(difference.isEmpty(),
                 qPrintable(difference + "\n" + text_oracle::run(QStringLiteral("pdffonts"), {out})));
    }

    // The rim places each cluster (the glyphs shaping gives for one group of
    // characters) as one unit, in display order, advancing by the shaped
    // widths it is centred by: every glyph of the upper rim is the one the
    // independent layout gives, where it puts it, turned as it turns it, to
    // 0.05 pt.
    void rimClusters_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("fileName");  // the font file the family must be
        QTest::addColumn<QString>("text");
        QTest::newRow("latin ligatures") << "DejaVu Sans" << "DejaVuSans.ttf"
                                         << QStringLiteral("Griffin Office Affiliates");
        QTest::newRow("devanagari conjuncts") << "Lohit Devanagari" << "Lohit-Devanagari.ttf"
                                              << QString::fromUtf8("क्षितिज न्यायालय");
        QTest::newRow("khmer subscripts") << "Khmer OS" << "KhmerOS.ttf"
                                          << QString::fromUtf8("ក្រសួងយុត្តិធម៌");
        QTest::newRow("arabic lam-alef") << "DejaVu Sans" << "DejaVuSans.ttf"
                                         << QString::fromUtf8("السلام عليكم");
        QTest::newRow("thai marks stacked") << "Loma" << "Loma.otf" << QString::fromUtf8("น้ำใจ ศาลฎีกา");
        QTest::newRow("arabic words, lam-alef") << "DejaVu Sans" << "DejaVuSans.ttf"
                                                << QString::fromUtf8("لا إله محامون");
    }
    void rimClusters()
    {
        QFETCH(QString, family);
        QFETCH(QString, fileName);
        QFETCH(QString, text);
        const QString file = fontFile(family);
        QVERIFY2(file.endsWith(QLatin1Char('/') + fileName), qPrintable(family + " is " + file));

        const QString line3 = QStringLiteral("Avocats au Barreau de Paris");
        stamping::RunSettings s = settingsWith(fields({"1", text, "", line3, "", "", ""}, {20, 14, 12, 10, 10, 10, 10}));
        s.myDynaPDFFont = family;
        s.myDynaPDFStyle = 0x19000000;
        const QString out = tempPath(QStringLiteral("rim.pdf"));
        QVERIFY(stampPdf(blank(), out, [&](PdfEngine& e, int, int) {
            stamping::drawCircularStamp(e, s, 0, QStringLiteral("1"), 0, 1, 1, 1);
        }));

        // The circle as the stamp lays it out on a 595 x 842 page, at the top,
        // in the middle; the widths from the independent layout.
        const double W = std::max(text_oracle::layout(file, line3, 10).width,
                                  text_oracle::layout(file, QStringLiteral("1"), 20).width);
        const double Hs = 20 + 10;
        double D = W + 20 > Hs * 2 ? (W + 20) + (6 + 14) * 2 : (Hs + 14 + 6) * 2;
        const text_oracle::Layout rim = text_oracle::layout(file, text, 14);
        QVERIFY(!rim.units.isEmpty());
        // Glyphs taller than Latin (stacked marks, conjuncts) widen the ring
        // and move the line in, by the ink the independent layout gives.
        stamping::RingMeasures ring;
        ring.radius = D / 2;
        ring.rimSize = 14;
        ring.size1 = 14;
        ring.descent1 = QRawFont(file, 14).descent();
        ring.ink1 = {rim.inkAscent, rim.inkDescent};
        for (const text_oracle::Unit& u : rim.units)
            ring.unit1 = std::max(ring.unit1, u.width);
        const stamping::RingGeometry grown = stamping::ringGeometry(ring);
        D += 2 * grown.grow;
        const double cx = 595 / 2.0;
        const double cy = (842 - 25) - D / 2;
        const double r1 = (D / 2 - 4 - 14) + QRawFont(file, 14).descent() - grown.in1;
        double alpha = -1.5707963268 + (3.1415926536 / (6.2831853072 * r1)) * std::trunc(rim.width);

        QList<text_oracle::DrawnGlyph> want;
        for (const text_oracle::Unit& u : rim.units) {
            const double cw = u.width;
            const double angle = (alpha - cw / r1 * 0.5) * 180 / 3.1415926536 + 90;
            want << text_oracle::placed(file, 14, u.glyphs, cx - r1 * std::cos(alpha), cy - r1 * std::sin(alpha), angle,
                                        u.x, 842);
            alpha -= cw / r1;
        }

        // The glyphs poppler draws in the upper half of the ring between the
        // circles are the independent layout's, each where it puts it.
        QList<text_oracle::DrawnGlyph> seen;
        for (const text_oracle::DrawnGlyph& g : text_oracle::drawnGlyphs(out, tempPath(QStringLiteral("rim.svg")))) {
            const QPointF fromCentre = g.origin - QPointF(cx, 842 - cy);
            const double r = std::hypot(fromCentre.x(), fromCentre.y());
            if (fromCentre.y() < 0 && r > D / 2 - 14 - 6 - grown.grow && r < D / 2)
                seen << g;
        }
        const QString difference = text_oracle::compareGlyphs(want, seen, 0.05);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));

        // The preview draws the same units, each the outlines of the same
        // glyphs about its middle, to 0.02 pt.
        s.type_Plomek = 2;
        const stamping::StampLayout layout = stamping::layoutStamp(s);
        QList<const Shape2D*> units;
        for (const Shape2D& shape : layout.group->shapes)
            if (shape.kind == Shape2D::Kind::Text && shape.text != QLatin1String("1") && shape.text != line3)
                units << &shape;
        QCOMPARE(units.size(), rim.units.size());
        const QRawFont outlines(file, 1000, QFont::PreferNoHinting);
        for (qsizetype k = 0; k < units.size(); ++k) {
            const text_oracle::Unit& u = rim.units[k];
            QCOMPARE(units[k]->text, u.text);
            QPainterPath expected;
            for (const text_oracle::Glyph& g : u.glyphs) {
                QTransform at;
                at.translate(g.x - u.x - u.width / 2, -g.y);
                at.scale(14 / 1000.0, 14 / 1000.0);
                expected.addPath(at.map(outlines.pathForGlyph(g.gid)));
            }
            const QRectF a = expected.boundingRect();
            const QRectF b = units[k]->glyphs.boundingRect();
            QVERIFY2(std::abs(a.left() - b.left()) < 0.02 && std::abs(a.right() - b.right()) < 0.02 &&
                         std::abs(a.top() - b.top()) < 0.02 && std::abs(a.bottom() - b.bottom()) < 0.02,
                     qPrintable(QStringLiteral("unit %1 \"%2\": %3 %4 %5 %6 in the preview, %7 %8 %9 %10 from the font file")
                                    .arg(k).arg(u.text)
                                    .arg(b.left()).arg(b.top()).arg(b.right()).arg(b.bottom())
                                    .arg(a.left()).arg(a.top()).arg(a.right()).arg(a.bottom())));
        }
    }

    // The block stamp's frame is cut from the widest line as the page holds
    // it, whatever face draws it, and the number's circle from the number's
    // shaped width: the frame poppler draws is 10 pt beyond the widest line
    // of the independent layout on each side.
    void blockFrame_data()
    {
        QTest::addColumn<QString>("family");      // the stamp's font
        QTest::addColumn<QStringList>("faces");   // the family each line is drawn in
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<double>>("sizes");
        const QString dejavu = QStringLiteral("DejaVu Sans");
        // Thaana from another face: narrower on the page than a latin line.
        QTest::newRow("thaana line, wider latin line")
            << dejavu << QStringList{dejavu, "Noto Sans Thaana", dejavu}
            << QStringList{"12", QString::fromUtf8("ދިވެހިރާއްޖެ"), "Me Dupont"}
            << QList<double>{20, 14, 14};
        QTest::newRow("thaana line the widest")
            << dejavu << QStringList{dejavu, "Noto Sans Thaana", dejavu}
            << QStringList{"12", QString::fromUtf8("ދިވެހިރާއްޖެ"), "Me Dupont"}
            << QList<double>{20, 24, 12};
        QTest::newRow("arabic words") << dejavu << QStringList{dejavu, dejavu, dejavu}
                                      << QStringList{"12", QString::fromUtf8("لا إله محامون"), "Me"}
                                      << QList<double>{20, 14, 14};
        const QString nastaliq = QStringLiteral("Noto Nastaliq Urdu");
        QTest::newRow("nastaliq, wide number") << nastaliq << QStringList{nastaliq, nastaliq}
                                               << QStringList{QString::fromUtf8("١٢٣٤٥٦"), QString::fromUtf8("عدالت عظمیٰ")}
                                               << QList<double>{20, 14};
    }
    void blockFrame()
    {
        QFETCH(QString, family);
        QFETCH(QStringList, faces);
        QFETCH(QStringList, texts);
        QFETCH(QList<double>, sizes);
        while (sizes.size() < 7)
            sizes << 12;
        stamping::RunSettings s = settingsWith(fields(texts, sizes));
        plainStampIn(s, family, 1);
        const stamping::StampLayout layout = stamping::layoutStamp(s);
        s.ind_Largeur_max = layout.widest;

        // The widths of the independent layout.
        QList<double> widths;
        for (qsizetype i = 0; i < texts.size(); ++i)
            widths << (texts[i].isEmpty() ? 0 : text_oracle::layout(fontFile(faces[i]), texts[i], sizes[i]).width);
        const double widest = *std::max_element(widths.begin() + 1, widths.end());

        // The preview: the circle holds the number's shaped width, the frame
        // the widest line's.
        const Shape2D& frame = layout.group->shapes.front();
        QCOMPARE(frame.kind, Shape2D::Kind::Rectangle);
        QVERIFY2(std::abs(frame.width - (std::max(widest, widths[0]) + 20)) < 0.01,
                 qPrintable(QStringLiteral("frame %1, widest line %2").arg(frame.width).arg(widest)));
        const Shape2D& circle = layout.group->shapes.at(1);
        QCOMPARE(circle.kind, Shape2D::Kind::Oval);
        QVERIFY2(std::abs(circle.width - std::max(2 * sizes[0], widths[0] + 10)) < 0.01,
                 qPrintable(QStringLiteral("circle %1, number %2 wide").arg(circle.width).arg(widths[0])));

        // The page, as poppler draws it: the frame (around everything, a
        // 1 pt line) is the widest line and 20 pt.
        const QString out = tempPath(QStringLiteral("frame.pdf"));
        QVERIFY(stampPdf(blank(), out, [&](PdfEngine& e, int, int) {
            stamping::drawBlockStamp(e, s, int64_t(layout.height), texts[0], 0, 1, 1, 1);
        }));
        const QRect ink = inkBox(render(out, tempPath(QStringLiteral("frame")), 1, 288));
        const double frameOnPage = ink.width() / 4.0 - 1;
        const double wanted = std::max(widest, widths[0]) + 20;
        QVERIFY2(std::abs(frameOnPage - wanted) <= 0.5,
                 qPrintable(QStringLiteral("the frame is %1 pt wide on the page, the widest line %2 pt")
                                .arg(frameOnPage).arg(wanted - 20)));
    }
};

VELLOX_TEST(TestTextLayout)
#include "test_text_layout.moc"

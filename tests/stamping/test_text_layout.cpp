// Lines that mix directions, and lines on the rim of the circular stamp,
// stamped on real pages, read back with poppler and compared with an
// independent layout of the same line (the fribidi command for the levels,
// rule L2 for the order of the runs, hb-shape for each run).

#include "vellox_test.h"

#include "stamp_support.h"
#include "stamping/stamp_drawing.h"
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

// A character poppler read and the left edge of its box, in points from the
// page's left edge.
struct SeenChar
{
    QString ch;
    double x = 0;
    double y = 0;  // top of its box, from the page's top edge
};

QList<SeenChar> seenChars(const QString& pdf)
{
    QList<SeenChar> out;
    for (const vellox_test::PdfWord& w : vellox_test::pdfWords(pdf, 1)) {
        const QList<uint> cps = w.text.toUcs4();
        int k = 0;
        for (qsizetype i = 0; i < w.text.size(); ++i) {
            if (w.text.at(i).isLowSurrogate())
                continue;
            out << SeenChar{QString::fromUcs4(reinterpret_cast<const char32_t*>(&cps[k]), 1), w.chars.value(i).left(),
                            w.chars.value(i).top()};
            ++k;
        }
    }
    std::sort(out.begin(), out.end(), [](const SeenChar& a, const SeenChar& b) { return a.x < b.x; });
    return out;
}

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
    // layout finds: every character where its glyph lies there, to 0.01 pt.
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
        QList<SeenChar> want;
        QString shown;
        for (const text_oracle::Unit& u : expected.units) {
            shown += u.text;
            if (u.text.trimmed().isEmpty())
                continue;
            QCOMPARE(u.text.toUcs4().size(), 1);
            want << SeenChar{u.text, 60 + u.x, 0};
        }
        QCOMPARE(shown, display);
        const QList<SeenChar> seen = seenChars(out);
        QStringList report;
        for (const SeenChar& c : seen)
            report << QStringLiteral("%1@%2").arg(c.ch).arg(c.x, 0, 'f', 3);
        QCOMPARE(seen.size(), want.size());
        for (qsizetype i = 0; i < want.size(); ++i) {
            QVERIFY2(seen[i].ch == want[i].ch && std::abs(seen[i].x - want[i].x) < 0.01,
                     qPrintable(QStringLiteral("character %1: want %2 at %3; page: %4")
                                    .arg(i).arg(want[i].ch).arg(want[i].x, 0, 'f', 3).arg(report.join(' '))));
        }

        // The preview draws the line as the page shows it: the same words
        // in the same places, at 4 pixels a point.
        const QImage page = render(out, tempPath(QStringLiteral("mixed")), 1, 288).copy(200, 0, 2000, 640);
        QImage preview(page.size(), QImage::Format_Grayscale8);
        preview.setDotsPerMeterX(11339);
        preview.setDotsPerMeterY(11339);
        preview.fill(Qt::white);
        {
            QPainter g(&preview);
            g.setRenderHint(QPainter::TextAntialiasing);
            g.scale(4, 4);
            g.setFont(stamping::fontAt(stamping::stampFace(family, 0x19000000), size, &preview));
            g.setPen(Qt::black);
            g.drawText(QPointF(60 - 50, 842 - 700), text);
        }
        const auto onPage = inkSpans(page, 12);
        const auto shownSpans = inkSpans(preview, 12);
        QStringList spans;
        for (const auto& sp : onPage)
            spans << QStringLiteral("%1-%2").arg(sp.first).arg(sp.second);
        spans << QStringLiteral("| preview");
        for (const auto& sp : shownSpans)
            spans << QStringLiteral("%1-%2").arg(sp.first).arg(sp.second);
        QVERIFY2(onPage.size() == shownSpans.size() && onPage.size() >= 4, qPrintable(spans.join(' ')));
        for (qsizetype i = 0; i < onPage.size(); ++i)
            QVERIFY2(std::abs(onPage[i].first - shownSpans[i].first) <= 2 &&
                         std::abs(onPage[i].second - shownSpans[i].second) <= 2,
                     qPrintable(spans.join(' ')));
    }

    // The rim places each cluster (the glyphs shaping gives for one group of
    // characters) as one unit, in display order, advancing by the shaped
    // widths it is centred by: every unit of the upper rim within 40 degrees
    // of the top starts where the independent layout puts it, to 0.05 pt.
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
        const double D = W + 20 > Hs * 2 ? (W + 20) + (6 + 14) * 2 : (Hs + 14 + 6) * 2;
        const double cx = 595 / 2.0;
        const double cy = (842 - 25) - D / 2;
        const double r1 = (D / 2 - 4 - 14) + QRawFont(file, 14).descent();
        const text_oracle::Layout rim = text_oracle::layout(file, text, 14);
        QVERIFY(!rim.units.isEmpty());
        double alpha = -1.5707963268 + (3.1415926536 / (6.2831853072 * r1)) * std::trunc(rim.width);

        const QList<SeenChar> seen = seenChars(out);
        int checked = 0;
        for (const text_oracle::Unit& u : rim.units) {
            const double cw = u.width;
            const double x = cx - r1 * std::cos(alpha);
            const double y = cy - r1 * std::sin(alpha);
            const double angle = (alpha - cw / r1 * 0.5) * 180 / 3.1415926536 + 90;
            alpha -= cw / r1;
            const QString first = QString::fromUcs4(reinterpret_cast<const char32_t*>(u.text.toUcs4().constData()), 1);
            if (std::abs(angle) > 40 || first.trimmed().isEmpty())
                continue;
            ++checked;
            bool found = false;
            QStringList near;
            for (const SeenChar& c : seen) {
                if (std::abs((842 - c.y) - y) > 25)
                    continue;
                if (std::abs(c.x - x) < 2)
                    near << QStringLiteral("%1@%2").arg(c.ch).arg(c.x, 0, 'f', 3);
                if (c.ch == first && std::abs(c.x - x) < 0.05)
                    found = true;
            }
            QVERIFY2(found, qPrintable(QStringLiteral("unit \"%1\" should start at x %2; the page has %3")
                                           .arg(u.text).arg(x, 0, 'f', 3).arg(near.join(' '))));
        }
        QVERIFY(checked >= 4);
    }
};

VELLOX_TEST(TestTextLayout)
#include "test_text_layout.moc"

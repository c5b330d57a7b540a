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

// Text in the stamp: extraction, metrics, lines kept per face, fonts not found.
class EngineTextTest : public PlainTestCase
{
    Q_OBJECT
private slots:
    // Text is extractable, characters the chosen font lacks come from another
    // installed font, and an empty text draws nothing.
    void textExtraction()
    {
        const QString src = tempPath("src.pdf");
        QVERIFY(makePdf(src, 1));
        const QString out = tempPath("out.pdf");
        const QStringList lines = {QString::fromUtf8("Pièce n° 12 – Société Générale"), QString::fromUtf8("Ωmega"),
                                   QString::fromUtf8("Łódź"), QString::fromUtf8("€"),
                                   QString::fromUtf8("Fallback ⊕ ☈")};
        RecordingEngine e;
        QVERIFY(stampFile(e, src, out, [&](PdfEngine& en, int) {
            en.SetFont("Liberation Sans", 0, 14, true, 2);
            double y = 700;
            for (const QString& l : lines) {
                en.WriteAngleText(l, 0, 60, y, 0, 0);
                y -= 30;
            }
            QVERIFY(en.WriteAngleText(QString(), 0, 60, 100, 0, 0));
        }));
        QVERIFY2(e.reports.isEmpty(), qPrintable(e.reports.value(0).message));
        const QString text = vellox_test::pdfText(out, 1);
        for (const QString& l : lines)
            QVERIFY2(text.contains(l), qPrintable(l + " in: " + text));
        const QStringList fonts = fontNames(out);
        QVERIFY2(fonts.filter("+LiberationSans").size() == 1, qPrintable(fonts.join(',')));
        QVERIFY2(fonts.filter("+DejaVu").size() == 1, qPrintable(fonts.join(',')));
        // Subsets: a six-letter tag before the name.
        for (const QString& f : fonts.filter("+"))
            QCOMPARE(f.indexOf('+'), 6);
    }

    // The widths and descent the page uses are those Qt measures on the same
    // font file (design metrics, no kerning), so the preview agrees.
    void metricsMatchQt_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("text");
        QTest::newRow("liberation") << "Liberation Sans" << QString::fromUtf8("Pièce n° 12 – AVATAR");
        QTest::newRow("dejavu serif") << "DejaVu Serif" << QString::fromUtf8("Société Générale 1234");
        QTest::newRow("arial stand-in") << "Arial" << QStringLiteral("Wave To");
    }
    void metricsMatchQt()
    {
        QFETCH(QString, family);
        QFETCH(QString, text);
        const double size = 17.5;
        const QString file = PdfEngine::FontFilePath(family, 0);
        QVERIFY(QFile::exists(file));
        QRawFont raw(file, size, QFont::PreferNoHinting);
        QVERIFY(raw.isValid());
        const QList<quint32> glyphs = raw.glyphIndexesForString(text);
        const QList<QPointF> adv = raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
        double qtWidth = 0;
        for (const QPointF& a : adv)
            qtWidth += a.x();

        RecordingEngine e;
        QCOMPARE(e.SetFont(family, 0x19000000, size, true, 2), 0);
        QVERIFY(e.fontsAsked.isEmpty());
        // Qt keeps advances in 1/64 units: allow that rounding per glyph.
        QVERIFY2(qAbs(e.GetTextWidth(text) - qtWidth) <= glyphs.size() / 64.0,
                 qPrintable(QString("%1 vs Qt %2").arg(e.GetTextWidth(text)).arg(qtWidth)));
        QVERIFY(qAbs(e.GetDescent() - raw.descent()) < 0.05);
        QVERIFY(e.GetDescent() > 0);
        QCOMPARE(e.GetTextHeight(0, text), size);
        QCOMPARE(e.GetTextWidth(QString()), 0.0);
    }

    // Lines laid out are kept for the next ask, but a text is laid out anew
    // in another face or style (whose fallback fonts may differ): widths
    // measured in turn in one engine are those engines measuring each once
    // find.
    void linesKeptPerFaceAndStyle()
    {
        const QString text = QString::fromUtf8("Pièce ⊕ ☈ 12");
        const QList<QPair<QString, int64_t>> fonts = {
            {"Liberation Sans", 0x19000000},
            {"DejaVu Serif", 0x19000000},
            {"Liberation Sans", PdfEngine::StyleFromWeight(700, false, true)},
        };
        QList<double> alone;
        for (const auto& [family, style] : fonts) {
            RecordingEngine e;
            QVERIFY(e.SetFont(family, style, 12, true, 2) >= 0);
            alone << e.GetTextWidth(text);
        }
        // Each lays the text out differently: a mix-up would show.
        QCOMPARE(QSet<double>(alone.begin(), alone.end()).size(), alone.size());
        RecordingEngine mixed;
        for (int round = 0; round < 3; ++round) {
            for (int k = 0; k < fonts.size(); ++k) {
                QVERIFY(mixed.SetFont(fonts[k].first, fonts[k].second, 12, true, 2) >= 0);
                QCOMPARE(mixed.GetTextWidth(text), alone[k]);
            }
        }
    }

    // OnFontNotFound is raised for a family no installed font matches closely;
    // the replacement the handler gives is used.
    void fontNotFound()
    {
        RecordingEngine e;
        e.replaceWith = "DejaVu Serif";
        QVERIFY(e.SetFont("No Such Family Anywhere", 0, 12, true, 2) >= 0);
        QCOMPARE(e.fontsAsked, QStringList{"No Such Family Anywhere"});
        QVERIFY(e.reports.isEmpty());
        QVERIFY(e.GetTextWidth("abc") > 0);

        // Without a replacement: an error; going on uses the nearest font.
        RecordingEngine plain;
        QVERIFY(plain.SetFont("No Such Family Anywhere", 0, 12, true, 2) >= 0);
        QVERIFY(plain.hasError(PdfEngine::kErrFontNotFound));
        plain.answer = -1;
        plain.reports.clear();
        QVERIFY(plain.SetFont("Another Missing Family", 0, 12, true, 2) < 0);
        QCOMPARE(plain.GetTextWidth("abc"), 0.0);
    }

    // A font asked for again is the one asked for, whichever font came
    // between: an installed family, another style of it, or a family that
    // is not installed and is replaced (asked about each time).
    void fontAskedAgain()
    {
        const QString text = QString::fromUtf8("Pièce n° 12");
        const auto widthAlone = [&](const QString& family, int64_t style) {
            RecordingEngine e;
            e.replaceWith = "DejaVu Serif";
            e.SetFont(family, style, 12, true, 2);
            return e.GetTextWidth(text);
        };
        const int64_t bold = PdfEngine::StyleFromWeight(700, false, true);
        const double sans = widthAlone("Liberation Sans", 0x19000000);
        const double sansBold = widthAlone("Liberation Sans", bold);
        const double serif = widthAlone("DejaVu Serif", 0x19000000);
        QVERIFY(sans != sansBold && sans != serif);
        RecordingEngine e;
        e.replaceWith = "DejaVu Serif";
        const QList<std::tuple<QString, int64_t, double>> asked = {
            {"Liberation Sans", 0x19000000, sans}, {"No Such Family Anywhere", 0x19000000, serif},
            {"Liberation Sans", 0x19000000, sans}, {"Liberation Sans", bold, sansBold},
            {"Liberation Sans", 0x19000000, sans}, {"No Such Family Anywhere", 0x19000000, serif},
            {"Liberation Sans", 0x19000000, sans}};
        for (const auto& [family, style, width] : asked) {
            QVERIFY(e.SetFont(family, style, 12, true, 2) >= 0);
            QVERIFY2(e.GetTextWidth(text) == width, qPrintable(family));
        }
        QCOMPARE(e.fontsAsked, QStringList({"No Such Family Anywhere", "No Such Family Anywhere"}));
        QVERIFY(e.reports.isEmpty());
    }
};

VELLOX_TEST(EngineTextTest)
#include "test_engine_text.moc"

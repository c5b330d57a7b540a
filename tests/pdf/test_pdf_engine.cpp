#include "vellox_test.h"

#include "pdf/pdf_engine.h"
#include "pdf_fixtures.h"

#include <QDir>
#include <QFile>
#include <QRawFont>
#include <functional>

using namespace pdf_fixtures;

namespace {

// An engine that records its events and answers them from settings.
class RecordingEngine : public PdfEngine
{
public:
    struct Report
    {
        int code;
        QString message;
        int type;
    };
    QList<Report> reports;
    int answer = 0;              // what Error returns
    QStringList fontsAsked;      // OnFontNotFound
    QString replaceWith;         // answered with ReplaceFont(font, replaceWith, style)

    int Error(int code, const QString& message, int type) override
    {
        reports.append({code, message, type});
        return answer;
    }
    int OnFontNotFound(int font, const QString& fontName, int64_t style, int, bool) override
    {
        fontsAsked << fontName;
        return replaceWith.isEmpty() ? -1 : ReplaceFont(font, replaceWith, style, true);
    }
    bool hasError(int code) const
    {
        for (const Report& r : reports)
            if (r.code == code && !(r.type & kWarning))
                return true;
        return false;
    }
    bool hasWarning() const
    {
        for (const Report& r : reports)
            if (r.type & kWarning)
                return true;
        return false;
    }
};

using Drawer = std::function<void(PdfEngine&, int page)>;

// The stamping run's use of the engine: the whole source imported, `draw`
// called on every page, the result written.
bool stampFile(PdfEngine& e, const QString& src, const QString& out, const Drawer& draw)
{
    if (!e.CreateNewPDF(out))
        return false;
    e.SetDocInfo(PdfEngine::diProducer, QStringLiteral("Vellox"));
    e.SetUseVisibleCoords(true);
    e.SetImportFlags(0x8FFFFFFE);
    e.OpenImportFile(src, 0, QString());
    const int n = e.ImportPDFFile(1, 1.0, 1.0);
    e.CloseImportFile();
    if (n < 0)
        return false;
    if (e.GetAnnotCount() > 0)
        e.FlattenAnnots(0);
    for (int i = 1; i <= n; ++i) {
        e.EditPage(i);
        draw(e, i);
        e.EndPage();
    }
    return e.CloseFile();
}

const Word* findWord(const QList<Word>& ws, const QString& text)
{
    for (const Word& w : ws)
        if (w.text == text)
            return &w;
    return nullptr;
}

}  // namespace

class PdfEngineTest : public VelloxTestCase
{
    Q_OBJECT
private slots:
    // A stamp placed at a corner in visible coordinates lands in that corner,
    // upright, whatever the page's rotation, crop box and inheritance.
    void visibleCorners_data()
    {
        QTest::addColumn<int>("rotate");
        QTest::addColumn<bool>("inherited");
        QTest::addColumn<bool>("cropped");
        for (int r : {0, 90, 180, 270}) {
            QTest::addRow("rotate %d", r) << r << false << false;
            QTest::addRow("rotate %d cropped", r) << r << false << true;
            QTest::addRow("rotate %d cropped, inherited", r) << r << true << true;
        }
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
            en.WriteAngleText("Upright", 0, w - 25 - tw, h - 25 - 20, 0, 0);
        }));
        QVERIFY2(e.reports.isEmpty(), qPrintable(e.reports.value(0).message));

        const QList<Word> ws = words(out, 1);
        const Word* ll = findWord(ws, "Lowleft");
        const Word* ur = findWord(ws, "Upright");
        QVERIFY(ll && ur);
        QCOMPARE(ll->rotation, 0);
        QCOMPARE(ur->rotation, 0);
        // Boxes in poppler's displayed page, origin top left.
        QVERIFY2(qAbs(ll->box.left() - 25) < 3, qPrintable(QString::number(ll->box.left())));
        QVERIFY2(qAbs((h - ll->box.bottom()) - 25) < 8, qPrintable(QString::number(ll->box.bottom())));
        QVERIFY2(qAbs((w - ur->box.right()) - 25) < 3, qPrintable(QString::number(ur->box.right())));
        QVERIFY2(ur->box.top() > 20 && ur->box.top() < 35, qPrintable(QString::number(ur->box.top())));
        // The page's own text is still there.
        QVERIFY(vellox_test::pdfText(out, 1).contains("Sample page 1"));
    }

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
};

VELLOX_TEST(PdfEngineTest)
#include "test_pdf_engine.moc"

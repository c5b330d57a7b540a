// Stamp lines in right-to-left scripts, with ligatures and marks, and with
// characters no installed font has: drawn through the engine on real pages and
// read back with poppler.

#include "vellox_test.h"

#include "stamp_support.h"
#include "stamping/stamp_preview.h"

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <QRegularExpression>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

using namespace stamp_support;

namespace {

// An engine that keeps the reports it gets and goes on.
class ReportingEngine : public MyDynaPDFMBS
{
public:
    QList<QPair<QString, int>> reports;
    int Error(int, const QString& message, int type) override
    {
        reports.append({message, type});
        return 0;
    }
};

// `lines` written one under the other on every page of `source` in `family`
// at 14 points.
bool writeLines(PdfEngine& e, const QString& source, const QString& out, const QString& family,
                const QStringList& lines)
{
    return stampPdf(e, source, out, [&](PdfEngine& en, int, int) {
        en.SetFont(family, 0x19000000, 14, true, 2);
        double y = 700;
        for (const QString& l : lines) {
            en.WriteAngleText(l, 0, 60, y, 0, 0);
            y -= 40;
        }
    });
}

// The page's text as poppler reads it, without the direction marks it puts
// around right-to-left runs.
QString readBack(const QString& pdf)
{
    QString text = vellox_test::pdfText(pdf, 1);
    text.remove(QRegularExpression(QStringLiteral("[\\x{202A}-\\x{202E}]")));
    return text;
}

QByteArray pageContent(const QString& pdf)
{
    QPDF q;
    q.processFile(QFile::encodeName(pdf).constData());
    std::string all;
    for (QPDFPageObjectHelper& p : QPDFPageDocumentHelper(q).getAllPages()) {
        for (QPDFObjectHandle& s : p.getPageContents()) {
            const auto data = s.getStreamData(qpdf_dl_generalized);
            all.append(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
        }
    }
    return QByteArray::fromStdString(all);
}

}  // namespace

class TestStampText : public VelloxTestCase
{
    Q_OBJECT

    QString blank(int pages = 1)
    {
        const QString path = tempPath(QStringLiteral("blank%1.pdf").arg(pages));
        if (!QFile::exists(path))
            blankPdf(path, pages);
        return path;
    }

private slots:
    // Shaped lines come back from text extraction as they were typed, and
    // are as wide on the page as the preview measures them.
    void readsBackAsTyped_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("text");
        QTest::newRow("hebrew") << "DejaVu Sans" << QString::fromUtf8("בית המשפט העליון");
        QTest::newRow("arabic, joined") << "DejaVu Sans" << QString::fromUtf8("محكمة النقض");
        QTest::newRow("arabic, lam-alef ligature") << "DejaVu Sans" << QString::fromUtf8("السلام عليكم");
        QTest::newRow("latin then arabic") << "DejaVu Sans" << QString::fromUtf8("Pièce 12 - محكمة");
        QTest::newRow("arabic from another font") << "Liberation Sans" << QString::fromUtf8("Dossier محكمة");
        QTest::newRow("combining accents") << "DejaVu Sans" << QString::fromUtf8("Cafe\u0301 No\u0308el");
    }
    void readsBackAsTyped()
    {
        QFETCH(QString, family);
        QFETCH(QString, text);
        ReportingEngine e;
        const QString out = tempPath(QStringLiteral("out.pdf"));
        QVERIFY(writeLines(e, blank(), out, family, {text}));
        QVERIFY(e.reports.isEmpty());
        const QString back = readBack(out);
        QVERIFY2(back.contains(text), qPrintable(back));

        // The preview measures the same shaped line.
        ReportingEngine m;
        m.SetFont(family, 0x19000000, 14, true, 2);
        const double preview = stamping::textWidth(stamping::stampFace(family, 0x19000000), 14, text);
        QVERIFY2(qAbs(m.GetTextWidth(text) - preview) < 0.05,
                 qPrintable(QStringLiteral("%1 vs preview %2").arg(m.GetTextWidth(text)).arg(preview)));
    }

    // Arabic letters take their joined forms: the word is drawn narrower
    // than its letters apart, as the preview draws it, and as ink on the page
    // it spans what the preview measures.
    void arabicIsJoined()
    {
        const QString word = QString::fromUtf8("محكمة");
        ReportingEngine m;
        m.SetFont(QStringLiteral("DejaVu Sans"), 0x19000000, 40, true, 2);
        double apart = 0;
        for (const QChar c : word)
            apart += m.GetTextWidth(QString(c));
        QVERIFY(m.GetTextWidth(word) < apart - 1);

        ReportingEngine e;
        const QString out = tempPath(QStringLiteral("joined.pdf"));
        QVERIFY(stampPdf(e, blank(), out, [&](PdfEngine& en, int, int) {
            en.SetFont(QStringLiteral("DejaVu Sans"), 0x19000000, 40, true, 2);
            en.WriteAngleText(word, 0, 100, 400, 0, 0);
        }));
        const QRect page = inkBox(render(out, tempPath(QStringLiteral("joined")), 1, 288));

        // The preview's drawing of the same line, at the same 4 pixels a point.
        QImage preview(2400, 800, QImage::Format_Grayscale8);
        preview.setDotsPerMeterX(11339);
        preview.setDotsPerMeterY(11339);
        preview.fill(Qt::white);
        {
            QPainter g(&preview);
            g.setRenderHint(QPainter::TextAntialiasing);
            const QFont face = stamping::stampFace(QStringLiteral("DejaVu Sans"), 0x19000000);
            g.scale(4, 4);
            g.setFont(stamping::fontAt(face, 40, &preview));
            g.setPen(Qt::black);
            g.drawText(QPointF(100, 150), word);
        }
        const QRect shown = inkBox(preview);
        QVERIFY(!page.isNull() && !shown.isNull());
        QVERIFY2(qAbs(page.width() - shown.width()) <= 4 && qAbs(page.height() - shown.height()) <= 4,
                 qPrintable(QStringLiteral("page %1x%2, preview %3x%4")
                                .arg(page.width()).arg(page.height()).arg(shown.width()).arg(shown.height())));
        QVERIFY(page.width() / 4.0 < apart - 10);
    }

    // A Latin line is written as before: its glyphs in one show-text
    // operation per font, no positioning and no marked content.
    void latinStaysPlain()
    {
        ReportingEngine e;
        const QString out = tempPath(QStringLiteral("latin.pdf"));
        QVERIFY(writeLines(e, blank(), out, QStringLiteral("Liberation Sans"),
                           {QString::fromUtf8("Pièce n° 12 – Société Générale"), QStringLiteral("office fiche")}));
        const QByteArray content = pageContent(out);
        QVERIFY(content.contains("Tf <"));
        QVERIFY(!content.contains("TJ"));
        QVERIFY(!content.contains("BDC"));
        QVERIFY(!content.contains("Ts"));
    }

    // Characters no installed font has are told once for the run, in one
    // sentence naming each of them and the font.
    void missingCharactersToldOnce()
    {
        ReportingEngine e;
        const QString out = tempPath(QStringLiteral("missing.pdf"));
        // Adlam and Linear A: scripts no installed font has.
        const QString adlam = QString::fromUtf8("𞤀𞤁𞤂");
        const QString linearA = QString::fromUtf8("𐘀𐘁");
        QVERIFY(writeLines(e, blank(2), out, QStringLiteral("DejaVu Sans"),
                           {adlam + QStringLiteral(" ok"), linearA, adlam}));
        QCOMPARE(e.reports.size(), 1);
        const QString m = e.reports.first().first;
        QVERIFY(e.reports.first().second & PdfEngine::kWarning);
        QVERIFY2(m.startsWith(QStringLiteral("The font \"DejaVu Sans\" has no characters")), qPrintable(m));
        for (const char* c : {"\"𞤀\" (U+1E900)", "\"𞤁\" (U+1E901)", "\"𞤂\" (U+1E902)", "\"𐘀\" (U+10600)",
                              "\"𐘁\" (U+10601)"})
            QVERIFY2(m.contains(QString::fromUtf8(c)), qPrintable(m));
        QVERIFY(m != m.toUpper());
    }

    // The rim places units from left to right in display order: the
    // characters a glyph or a group of glyphs draws, a letter with its marks,
    // a ligature, a conjunct. Shown with a zero-width joiner on each side
    // where an Arabic letter joins its neighbour.
    void rimOrder_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pieces");
        const QString dejavu = QStringLiteral("DejaVu Sans");
        QTest::newRow("latin") << dejavu << "Ab c" << QStringList{"A", "b", " ", "c"};
        QTest::newRow("latin ligature") << dejavu << "office" << QStringList{"o", "ffi", "c", "e"};
        QTest::newRow("surrogates") << dejavu << QString::fromUtf8("a𝔸b") << QStringList{"a", QString::fromUtf8("𝔸"), "b"};
        QTest::newRow("hebrew") << dejavu << QString::fromUtf8("שלום") << QStringList{"ם", "ו", "ל", "ש"};
        QTest::newRow("hebrew with number") << dejavu << QString::fromUtf8("אב 12")
                                            << QStringList{"1", "2", " ", "ב", "א"};
        QTest::newRow("latin then hebrew") << dejavu << QString::fromUtf8("No אב")
                                           << QStringList{"N", "o", " ", "ב", "א"};
        QTest::newRow("brackets, as typed") << dejavu << QString::fromUtf8("א(ב)")
                                            << QStringList{")", "ב", "(", "א"};
        const QString j(QChar(0x200D));
        QTest::newRow("arabic, joined forms kept")
            << dejavu << QString::fromUtf8("محكمة")
            << QStringList{j + QString::fromUtf8("ة"), j + QString::fromUtf8("م") + j, j + QString::fromUtf8("ك") + j,
                           j + QString::fromUtf8("ح") + j, QString::fromUtf8("م") + j};
        QTest::newRow("arabic, letter that joins one side only")
            << dejavu << QString::fromUtf8("باب")
            << QStringList{QString::fromUtf8("ب"), j + QString::fromUtf8("ا"), QString::fromUtf8("ب") + j};
        QTest::newRow("arabic lam-alef") << dejavu << QString::fromUtf8("كلام")
                                         << QStringList{QString::fromUtf8("م"), j + QString::fromUtf8("لا"),
                                                        QString::fromUtf8("ك") + j};
        QTest::newRow("combining mark") << dejavu << QString::fromUtf8("e\u0301x") << QStringList{"e\u0301", "x"};
        QTest::newRow("devanagari conjunct") << "Lohit Devanagari" << QString::fromUtf8("क्षि न")
                                             << QStringList{QString::fromUtf8("क्षि"), " ", QString::fromUtf8("न")};
    }
    void rimOrder()
    {
        QFETCH(QString, family);
        QFETCH(QString, text);
        QFETCH(QStringList, pieces);
        ReportingEngine e;
        e.SetFont(family, 0x19000000, 14, true, 2);
        QStringList seen;
        double width = 0;
        for (const PdfTextUnit& u : e.GetTextUnits(text)) {
            seen << (u.joinsBefore ? QStringLiteral("\u200D") : QString()) + u.text +
                        (u.joinsAfter ? QStringLiteral("\u200D") : QString());
            width += u.width;
        }
        QCOMPARE(seen, pieces);
        QVERIFY(std::abs(width - e.GetTextWidth(text)) < 1e-9);
        // The preview is given the same units.
        QStringList preview;
        for (const PdfTextUnit& u : PdfEngine::TextUnits(family, 0x19000000, 14, text))
            preview << (u.joinsBefore ? QStringLiteral("\u200D") : QString()) + u.text +
                           (u.joinsAfter ? QStringLiteral("\u200D") : QString());
        QCOMPARE(preview, pieces);
    }
};

VELLOX_TEST(TestStampText)
#include "test_stamp_text.moc"

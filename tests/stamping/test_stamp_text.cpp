// Stamp lines in right-to-left scripts, with ligatures and marks, and with
// characters no installed font has: drawn through the engine on real pages and
// read back with poppler.

#include "vellox_test.h"

#include "stamp_support.h"
#include "stamping/stamp_preview.h"

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <QProcess>
#include <QRegularExpression>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

using namespace stamp_support;

namespace {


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

// The output of a command-line tool, as UTF-8 text.
QString toolOutput(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of page 1 as pdftotext reads it, without bidi controls and
// without the line end.
QString extracted(const QString& pdf)
{
    QString text = toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-l"), QStringLiteral("1"), pdf,
                                                           QStringLiteral("-")});
    text.remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}\\f]")));
    return text.trimmed();
}

// The fonts of the document as pdffonts lists them: name and type.
QStringList fontsOf(const QString& pdf)
{
    QStringList out;
    const QStringList lines = toolOutput(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'));
    for (const QString& l : lines.mid(2)) {
        if (!l.trimmed().isEmpty())
            out << l.simplified();
    }
    return out;
}

// The installed font file whose PostScript name is `psName`, and its face
// index, as fontconfig lists it.
QPair<QString, int> fontFileNamed(const QString& psName)
{
    const QString line = toolOutput(QStringLiteral("fc-list"), {QStringLiteral(":postscriptname=") + psName,
                                                               QStringLiteral("file"), QStringLiteral("index")})
                             .split(QLatin1Char('\n'))
                             .value(0);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^(.*): :index=(\\d+)")).match(line.trimmed());
    return m.hasMatch() ? qMakePair(m.captured(1), m.captured(2).toInt()) : qMakePair(QString(), 0);
}

// The advance of `text` shaped by HarfBuzz's own hb-shape (no kerning) in
// the face, at `size` points; -1 when it cannot be had.
double hbShapeWidth(const QPair<QString, int>& face, const QString& text, double size)
{
    const QString json = toolOutput(QStringLiteral("hb-shape"),
                                    {QStringLiteral("--features=-kern"), QStringLiteral("--output-format=json"),
                                     QStringLiteral("--no-glyph-names"),
                                     QStringLiteral("--face-index=%1").arg(face.second),
                                     QStringLiteral("--font-size=%1").arg(size * 1000), face.first, text});
    if (json.isEmpty())
        return -1;
    double total = 0;
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("\"ax\":(-?\\d+)")).globalMatch(json);
    while (it.hasNext())
        total += it.next().captured(1).toDouble() / 1000;
    return total;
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

// Writes each unit of `text` that is not blank along one line in DejaVu Sans,
// 80 pt apart, and gives the units written to `typed` when asked.
void writeUnitsAlongLine(PdfEngine& en, const QString& text, QStringList* typed)
{
    en.SetFont(QStringLiteral("DejaVu Sans"), 0x19000000, 14, true, 2);
    const std::vector<PdfTextUnit> units = en.GetTextUnits(text);
    for (size_t k = 0; k < units.size(); ++k) {
        if (units[k].text.trimmed().isEmpty())
            continue;
        en.WriteTextUnit(text, k, 20, 100 + 80 * double(k), 400);
        if (typed)
            *typed << units[k].text;
    }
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
        const double preview = stamping::textWidth(stamping::StampFont{family, 0x19000000}, 14, text);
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
            g.setRenderHint(QPainter::Antialiasing);
            g.scale(4, 4);
            g.translate(100, 150);
            g.fillPath(stamping::textGlyphs(stamping::StampFont{QStringLiteral("DejaVu Sans"), 0x19000000}, 40, word),
                       Qt::black);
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

    // A character no installed font has is drawn as the font's box, in ink.
    void missingCharacterDrawnAsBox_data()
    {
        QTest::addColumn<QString>("family");
        QTest::newRow("TrueType outlines") << "DejaVu Sans";
        QTest::newRow("CFF outlines") << "Loma";
        QTest::newRow("font whose own box is empty") << "Nimbus Sans";
    }
    void missingCharacterDrawnAsBox()
    {
        QFETCH(QString, family);
        // No character is assigned to U+0378, so no font draws it.
        const QString nothing = QString(QChar(0x0378));
        ReportingEngine e;
        const QString out = tempPath(QStringLiteral("box.pdf"));
        QVERIFY(stampPdf(e, blank(), out, [&](PdfEngine& en, int, int) {
            en.SetFont(family, 0x19000000, 40, true, 2);
            en.WriteAngleText(nothing, 0, 100, 400, 0, 0);
        }));
        QCOMPARE(e.reports.size(), 1);
        QVERIFY(e.reports.first().contains(QStringLiteral("no other installed font has it")));
        // At 4 pixels a point: the box is right of x = 100 pt, about the
        // baseline, within the em.
        const QImage page = render(out, tempPath(QStringLiteral("box")), 1, 288);
        const QRect ink = inkBox(page);
        QVERIFY2(!ink.isNull(), "nothing is drawn where the character is");
        const double baseline = (842 - 400) * 4.0;
        QVERIFY2(ink.left() >= 100 * 4 - 2 && ink.right() <= 140 * 4 && ink.top() >= baseline - 40 * 4 &&
                     ink.bottom() <= baseline + 12 * 4 && ink.height() >= 15 * 4 && ink.width() >= 10 * 4,
                 qPrintable(QStringLiteral("ink at %1,%2 %3x%4").arg(ink.x()).arg(ink.y()).arg(ink.width())
                                .arg(ink.height())));
    }

    // Faces with CFF (PostScript) outlines are embedded, chosen or as the
    // face that has characters the chosen one lacks, of the same design as
    // the chosen one: the word is drawn, reads back, and is as wide as
    // HarfBuzz's own hb-shape lays it out in that face.
    void cffFaces_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("face");  // PostScript name of the face that draws the word
        QTest::newRow("chosen") << "Nimbus Sans" << QString::fromUtf8("Pièce Société 12")
                                << QString::fromUtf8("Société") << "NimbusSans-Regular";
        QTest::newRow("thai under a sans serif font") << "DejaVu Sans" << QString::fromUtf8("Pièce ไทย A")
                                                      << QString::fromUtf8("ไทย") << "Loma";
        QTest::newRow("thai under a serif font") << "DejaVu Serif" << QString::fromUtf8("Pièce ไทย A")
                                                 << QString::fromUtf8("ไทย") << "Norasi";
        // Korean faces with CFF outlines (Noto Sans CJK, from fonts-noto-cjk,
        // which the install script installs); elsewhere the row is skipped.
        QTest::newRow("korean") << "DejaVu Sans" << QString::fromUtf8("Pièce 한국어 A")
                                << QString::fromUtf8("한국어") << "";
    }
    void cffFaces()
    {
        QFETCH(QString, family);
        QFETCH(QString, text);
        QFETCH(QString, word);
        QFETCH(QString, face);
        if (face.isEmpty()) {
            const QString hangul = toolOutput(QStringLiteral("fc-list"),
                                              {QStringLiteral(":charset=d55c:fontformat=CFF"),
                                               QStringLiteral("postscriptname")});
            if (hangul.isEmpty())
                QSKIP("no face with CFF outlines for Korean is installed");
        }
        ReportingEngine e;
        const QString out = tempPath(QStringLiteral("cff.pdf"));
        QVERIFY(writeLines(e, blank(), out, family, {text}));
        QVERIFY2(e.reports.isEmpty(), qPrintable(e.reports.value(0)));
        QCOMPARE(extracted(out), text);

        // The face that draws the word, embedded as an OpenType font program.
        QString drawnBy;
        for (const QString& f : fontsOf(out)) {
            const QString name = f.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('+'), 1);
            if (f.contains(QStringLiteral("CID Type 0C (OT)")) && (face.isEmpty() || name == face))
                drawnBy = name;
        }
        QVERIFY2(!drawnBy.isEmpty(), qPrintable(fontsOf(out).join(QLatin1Char('\n'))));
        const double expected = hbShapeWidth(fontFileNamed(drawnBy), word, 14);
        QVERIFY(expected > 0);
        const QList<Word> found = words(out);
        const Word* w = findWord(found, word);
        QVERIFY2(w, qPrintable(wordsText(found)));
        QVERIFY2(qAbs(w->box.width() - expected) < 0.05,
                 qPrintable(QStringLiteral("%1 pt on the page, %2 pt by hb-shape").arg(w->box.width()).arg(expected)));

        // And in ink, where the word is.
        const QImage page = render(out, tempPath(QStringLiteral("cff")), 1, 288);
        const QRect where(int(w->box.left() * 4), int((842 - w->box.bottom()) * 4), int(w->box.width() * 4),
                          int(w->box.height() * 4));
        QVERIFY2(!inkBox(page.copy(where)).isNull(), "the word is blank on the page");
    }

    // A variable font cannot be embedded: the stamp is written in the
    // stand-in font, and the run says so and why, instead of embedding the
    // outlines of another instance than the one chosen.
    void variableFontIsToldAndReplaced()
    {
        QVERIFY2(!toolOutput(QStringLiteral("fc-list"), {QStringLiteral("Inter:variable=true"), QStringLiteral("family")})
                      .isEmpty(),
                 "the variable font Inter (fonts-inter-variable) is not installed");
        ReportingEngine e;
        const QString out = tempPath(QStringLiteral("variable.pdf"));
        QVERIFY(stampPdf(e, blank(), out, [&](PdfEngine& en, int, int) {
            en.SetFont(QStringLiteral("Inter"), PdfEngine::StyleFromWeight(700, false, true), 14, true, 2);
            en.WriteAngleText(QStringLiteral("Pièce 12"), 0, 100, 400, 0, 0);
        }));
        QCOMPARE(e.reports.size(), 1);
        QCOMPARE(e.reports.first(),
                 QStringLiteral("The font \"Inter\" cannot be embedded (it is a variable font): the stamp is written "
                                "in \"Liberation Sans\" instead."));
        QVERIFY(e.kinds.first() & PdfEngine::kWarning);
        const QStringList fonts = fontsOf(out);
        QCOMPARE(fonts.size(), 1);
        QVERIFY2(fonts.first().contains(QStringLiteral("LiberationSans-Bold")), qPrintable(fonts.first()));
        QCOMPARE(extracted(out), QStringLiteral("Pièce 12"));
    }

    // A character that only a variable font has is told with that reason,
    // also when its line, measured before a change of font, is drawn after.
    void characterOnlyInVariableFontToldWhy()
    {
        const QString text = QStringLiteral("A") + QChar(0xE000);
        QVERIFY2(!toolOutput(QStringLiteral("fc-list"), {QStringLiteral(":charset=e000:variable=true"),
                                                         QStringLiteral("family")})
                      .isEmpty(),
                 "no variable font with U+E000 (Inter, from fonts-inter-variable) is installed");
        ReportingEngine e;
        const QString out = tempPath(QStringLiteral("variable-only.pdf"));
        QVERIFY(stampPdf(e, blank(), out, [&](PdfEngine& en, int, int) {
            en.SetFont(QStringLiteral("DejaVu Sans"), 0x19000000, 14, true, 2);
            QVERIFY(en.GetTextWidth(text) > 0);
            en.SetFont(QStringLiteral("DejaVu Sans"), 0x19000000, 14, true, 2);
            en.WriteAngleText(text, 0, 60, 700, 0, 0);
        }));
        QCOMPARE(e.reports.size(), 1);
        QVERIFY2(e.reports.first().contains(
                     QStringLiteral("the installed font that has it cannot be embedded (\"Inter\": it is a variable font)")),
                 qPrintable(e.reports.first()));
    }

    // Copying or searching gives back the text as typed, for lines whose
    // glyphs are not simply its characters in that order, in every script,
    // on a page poppler reads from the left (its letters mostly left to
    // right) or from the right (mostly right to left, as `other` makes it).
    void copiedAsTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("other");  // a line written under it on the same page
        QTest::addColumn<QString>("searched");  // found as it stands in what poppler gives
        const QString latin = QStringLiteral("Cabinet Martin et associés");
        const QString hebrew = QString::fromUtf8("בית המשפט העליון בירושלים");
        QTest::newRow("hebrew with points") << QString::fromUtf8("בְּרֵאשִׁית בָּרָא אֱלֹהִים") << "" << "";
        QTest::newRow("arabic with vowel marks") << QString::fromUtf8("بِسْمِ اللَّهِ الرَّحْمَٰنِ") << "" << "";
        QTest::newRow("persian with ZWNJ") << QString::fromUtf8("می‌خواهم کتاب‌ها") << "" << "";
        QTest::newRow("right-to-left override") << QString::fromUtf8("Pièce ‮abc 123‬ fin") << "" << "";
        QTest::newRow("left-to-right override") << QString::fromUtf8("‭שלום עולם‬ 12") << "" << "";
        QTest::newRow("hebrew") << QString::fromUtf8("בית המשפט העליון") << "" << "";
        // Spaces and brackets where they were typed, and no words glued
        // where the direction changes.
        const QString annexe = QString::fromUtf8("Pièce n° 12 – مستند ٣٤ (annexe)");
        QTest::newRow("mixed, read from the left") << annexe << "" << "(annexe)";
        QTest::newRow("mixed, read from the right") << annexe << hebrew << "(annexe)";
        const QString numbered = QString::fromUtf8("(12) שלום");
        QTest::newRow("number in brackets, read from the right") << numbered << "" << "(12)";
        QTest::newRow("number in brackets, read from the left") << numbered << latin << "(12)";
        QTest::newRow("hebrew between latin words")
            << QString::fromUtf8("Dossier [שלום עולם], page 3") << "" << QString::fromUtf8("[שלום עולם]");
        // Right-to-left scripts that poppler does not turn around itself.
        QTest::newRow("n'ko") << QString::fromUtf8("ߒߞߏ ߞߊ߲ ߓߟߏ") << "" << "";
        QTest::newRow("n'ko, read from the right") << QString::fromUtf8("ߒߞߏ ߞߊ߲ ߓߟߏ") << hebrew << "";
        QTest::newRow("adlam") << QString::fromUtf8("𞤀𞤣𞤤𞤢𞤥 𞤆𞤵𞤤𞤢𞤪") << "" << "";
        QTest::newRow("samaritan") << QString::fromUtf8("ࠀࠁࠂࠃ ࠄࠅࠆ") << "" << "";
        QTest::newRow("mandaic") << QString::fromUtf8("ࡀࡁࡂࡃ ࡄࡅࡆ") << "" << "";
        QTest::newRow("n'ko with latin and digits") << QString::fromUtf8("Pièce ߒߞߏ ߞߊ߲ 12 (fin)") << "" << "(fin)";
        // No installed font has Old Uyghur: boxes, but the text is kept.
        QTest::newRow("old uyghur") << QString::fromUtf8("𐽰𐽱𐽲 𐽳𐽴") << "" << "";
    }
    void copiedAsTyped()
    {
        QFETCH(QString, text);
        QFETCH(QString, other);
        QFETCH(QString, searched);
        ReportingEngine e;
        const QString out = tempPath(QStringLiteral("copied.pdf"));
        QStringList lines{text};
        if (!other.isEmpty())
            lines << other;
        QVERIFY(writeLines(e, blank(), out, QStringLiteral("DejaVu Sans"), lines));
        for (const auto& r : e.reports)
            QVERIFY2(r.contains(QStringLiteral("no other installed font has")), qPrintable(r));
        QString typed = text;
        typed.remove(QRegularExpression(QStringLiteral("[\\x{202A}-\\x{202E}]")));
        const QStringList back = extracted(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(back.value(0), typed);
        if (!other.isEmpty())
            QCOMPARE(back.value(1), other);
        // Poppler puts the runs it reads in embeddings of their direction
        // (U+202A to U+202E): they are no part of the text searched.
        QString raw = toolOutput(QStringLiteral("pdftotext"), {out, QStringLiteral("-")});
        raw.remove(QRegularExpression(QStringLiteral("[\\x{202A}-\\x{202E}]")));
        QVERIFY2(raw.contains(searched), qPrintable(raw));
    }

    // Characters no installed font has are told once for the run, in one
    // sentence naming each of them and the font.
    void missingCharactersToldOnce()
    {
        ReportingEngine e;
        const QString out = tempPath(QStringLiteral("missing.pdf"));
        // No character is assigned to U+0378, U+0379 and U+0380 to U+0382.
        const QString three = QString::fromUtf8("\u0380\u0381\u0382");
        const QString unassigned = QString::fromUtf8("\u0378\u0379");
        QVERIFY(writeLines(e, blank(2), out, QStringLiteral("DejaVu Sans"),
                           {three + QStringLiteral(" ok"), unassigned, three}));
        QCOMPARE(e.reports.size(), 1);
        const QString m = e.reports.first();
        QVERIFY(e.kinds.first() & PdfEngine::kWarning);
        QVERIFY2(m.startsWith(QStringLiteral("The font \"DejaVu Sans\" has no characters")), qPrintable(m));
        for (const char* c : {"\"\u0380\" (U+0380)", "\"\u0381\" (U+0381)", "\"\u0382\" (U+0382)", "\"\u0378\" (U+0378)",
                              "\"\u0379\" (U+0379)"})
            QVERIFY2(m.contains(QString::fromUtf8(c)), qPrintable(m));
        QVERIFY(m != m.toUpper());
    }

    // A cluster no installed face has whole is drawn from several faces,
    // and the run says so, naming its characters; it still copies as typed.
    void clusterNoFaceHasWhole()
    {
        ReportingEngine e;
        const QString out = tempPath(QStringLiteral("split.pdf"));
        const QString text = QString::fromUtf8("Pièce \u07CA\u20DD 2");
        QVERIFY(writeLines(e, blank(), out, QStringLiteral("DejaVu Sans"), {text}));
        QCOMPARE(e.reports.size(), 1);
        QCOMPARE(e.reports.first(),
                 QString::fromUtf8("The font \"DejaVu Sans\" lacks part of \"\u07CA\u20DD\" (U+07CA U+20DD), and no "
                                   "installed font has all of it: its characters are drawn from different fonts, and "
                                   "a mark may not sit on its letter."));
        QVERIFY(e.kinds.first() & PdfEngine::kWarning);
        QCOMPARE(extracted(out), text);
    }

    // A text written on one page and then on the next, as a stamp writes
    // its rim on every page, the second time in the same place or at
    // another size, angle or place: the second page shows it as a page
    // given only that text shows it.
    void textWrittenAgain_data()
    {
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("angle");
        QTest::addColumn<double>("dx");
        QTest::newRow("the same") << 14.0 << 30.0 << 0.0;
        QTest::newRow("another size") << 28.0 << 30.0 << 0.0;
        QTest::newRow("another angle") << 14.0 << -45.0 << 0.0;
        QTest::newRow("another place") << 14.0 << 30.0 << 55.0;
    }
    void textWrittenAgain()
    {
        QFETCH(double, size);
        QFETCH(double, angle);
        QFETCH(double, dx);
        const QString text = QStringLiteral("Exhibit office");
        const auto write = [&](PdfEngine& en, double pointSize, double turn, double shift) {
            en.SetFont(QStringLiteral("DejaVu Sans"), 0x19000000, pointSize, true, 2);
            const std::vector<PdfTextUnit> units = en.GetTextUnits(text);
            double x = 100 + shift;
            for (size_t k = 0; k < units.size(); ++k) {
                en.WriteTextUnit(text, k, turn, x, 400);
                x += units[k].width;
            }
            en.WriteAngleText(text, turn, 100 + shift, 300, 0, 0);
        };
        ReportingEngine e;
        const QString twice = tempPath(QStringLiteral("twice.pdf"));
        QVERIFY(stampPdf(e, blank(2), twice, [&](PdfEngine& en, int page, int) {
            if (page == 1)
                write(en, 14, 30, 0);
            else
                write(en, size, angle, dx);
        }));
        const QString once = tempPath(QStringLiteral("once.pdf"));
        QVERIFY(stampPdf(e, blank(), once, [&](PdfEngine& en, int, int) { write(en, size, angle, dx); }));
        QVERIFY(e.reports.isEmpty());
        const QList<Word> second = words(twice, 2);
        const QList<Word> alone = words(once, 1);
        QVERIFY(!alone.isEmpty());
        QCOMPARE(wordsText(second), wordsText(alone));
        for (qsizetype i = 0; i < alone.size(); ++i) {
            const QRectF a = second[i].box;
            const QRectF b = alone[i].box;
            QVERIFY2(std::abs(a.x() - b.x()) < 0.01 && std::abs(a.y() - b.y()) < 0.01 && std::abs(a.width() - b.width()) < 0.01
                         && std::abs(a.height() - b.height()) < 0.01,
                     qPrintable(alone[i].text));
        }
    }

    // Each unit of the rim gives back its own characters, a letter with a
    // combining accent as typed beside the same letter precomposed, drawn
    // with the same glyph, whichever comes first.
    void rimUnitsCopied_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("precomposed first") << QString::fromUtf8("\u00E9 e\u0301");
        QTest::newRow("decomposed first") << QString::fromUtf8("e\u0301 \u00E9");
        QTest::newRow("hebrew with a point") << QString::fromUtf8("\u05E9\u05B8 \u05DC");
    }
    void rimUnitsCopied()
    {
        QFETCH(QString, text);
        ReportingEngine e;
        const QString out = tempPath(QStringLiteral("units.pdf"));
        QStringList typed;
        QVERIFY(stampPdf(e, blank(), out, [&](PdfEngine& en, int, int) { writeUnitsAlongLine(en, text, &typed); }));
        QVERIFY(e.reports.isEmpty());
        // In the order poppler reads the page in, which here is its own.
        QStringList back = extracted(out).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        back.sort();
        typed.sort();
        QCOMPARE(back, typed);
    }

    // A rim written again in the same places on the next page gives back
    // its units as typed there too, on a page read from the left and on one
    // whose Hebrew line has it read from the right: a letter with a
    // combining accent, a ligature, single letters.
    void rimWrittenAgainCopied_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("other");
        const QString hebrew = QString::fromUtf8("בית המשפט העליון של מדינת ישראל");
        for (const QString& text : {QString::fromUtf8("e\u0301 x"), QStringLiteral("office"), QStringLiteral("Ab")}) {
            QTest::addRow("%s, read from the left", qPrintable(text)) << text << QString();
            QTest::addRow("%s, read from the right", qPrintable(text)) << text << hebrew;
        }
    }
    void rimWrittenAgainCopied()
    {
        QFETCH(QString, text);
        QFETCH(QString, other);
        ReportingEngine e;
        const QString out = tempPath(QStringLiteral("again.pdf"));
        QStringList typed;
        QVERIFY(stampPdf(e, blank(2), out, [&](PdfEngine& en, int page, int) {
            writeUnitsAlongLine(en, text, page == 2 ? &typed : nullptr);
            if (page == 2 && !other.isEmpty())
                en.WriteAngleText(other, 0, 100, 200, 0, 0);
        }));
        QVERIFY(e.reports.isEmpty());
        QString text2 = toolOutput(QStringLiteral("pdftotext"),
                                   {QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"), QStringLiteral("2"),
                                    out, QStringLiteral("-")});
        text2.remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}\\f]")));
        if (!other.isEmpty()) {
            QVERIFY2(text2.contains(other), qPrintable(text2));
            text2.remove(other);
        }
        QStringList back = text2.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        back.sort();
        typed.sort();
        QCOMPARE(back, typed);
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
        // Marks the chosen font lacks stay in their letter's unit, drawn
        // with it from a face that has them all.
        QTest::newRow("keycap") << dejavu << QString::fromUtf8("A1\u20E3") << QStringList{"A", "1\u20E3"};
        QTest::newRow("hebrew cantillation") << dejavu << QString::fromUtf8("שִׁ֖ל")
                                             << QStringList{QString::fromUtf8("ל"), QString::fromUtf8("שִׁ֖")};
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
        // At twice the size, each unit is twice as wide; at the first size
        // again, as wide as at first.
        for (const double size : {28.0, 14.0}) {
            e.SetFont(family, 0x19000000, size, true, 2);
            double sized = 0;
            for (const PdfTextUnit& u : e.GetTextUnits(text))
                sized += u.width;
            QVERIFY2(std::abs(sized - width * size / 14) < 1e-9, qPrintable(QString::number(size)));
        }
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

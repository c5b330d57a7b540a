// What a stamping run tells of what the engine found in a file: nothing for
// a file readers open without a word, one message naming what was found for
// a refused file, one caution listing the repairs for a damaged one, in the
// user's language, never the engine's own words.

#include "vellox_test.h"

#include "hostile_pdfs.h"
#include "shared/translation.h"
#include "stamping/stamp_run.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

class TestRunFindings : public VelloxTestCase
{
    Q_OBJECT

    QString out;

    stamping::RunSettings settings(const QString& number)
    {
        stamping::RunSettings s;
        for (size_t i = 0; i < 7; ++i)
            s.fields.size[i] = stamping::kDefaultSizes[i];
        s.setNumber(number);
        s.dest_folder = out;
        s.composedName = QStringLiteral("Piece #x - #f");
        s.separName = QStringLiteral(" - ");
        s.fl_display_stampedPDF = false;
        s.fl_allPages = true;
        return s;
    }

    QString source()
    {
        const QString path = tempPath(QStringLiteral("in/Deed.pdf"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        return path;
    }

    QStringList outputs() const
    {
        return QDir(out).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

    // The engine's own words and codes never reach the user.
    static void noEngineWords(const QString& told)
    {
        for (const char* raw : {"An error occurred", "A warning occurred", "Loop detected", "-12:", "-2:",
                                "reconstruct", "unknown token", "getAllPages"})
            QVERIFY2(!told.contains(QLatin1String(raw)), qPrintable(told));
    }

private slots:
    void init()
    {
        VelloxTestCase::init();
        out = tempPath(QStringLiteral("out"));
        QDir().mkpath(out);
    }
    void cleanup()
    {
        Translation::removeTables();
        VelloxTestCase::cleanup();
    }

    // Files poppler reads without a word are stamped without a word: bytes
    // after the end, a merged file's /Size, a trailer without /Size, a key
    // given twice with values readers read alike, a cross-reference stream
    // longer than it says.
    void readersOpenStampedWithoutAWord_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"after the end", "merged", "no size", "procset twice", "title twice", "long xref"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void readersOpenStampedWithoutAWord()
    {
        QFETCH(QString, kind);
        const QString src = source();
        QVERIFY(hostile_pdfs::readersOpen(src, 2, kind));
        QCOMPARE(vellox_test::pdfPageCount(src), 2);
        QVERIFY(vellox_test::pdfText(src, 2).contains(QStringLiteral("Body 2")));

        const stamping::RunResult r = stamping::stampFile(settings(QStringLiteral("7")), src);
        QVERIFY2(r.stamped, qPrintable(r.failure));
        QCOMPARE(desk.calls.size(), 0);
        QCOMPARE(r.repairs.size(), 0);
        const QString made = QDir(out).filePath(QStringLiteral("Piece 7 - Deed.pdf"));
        QCOMPARE(vellox_test::pdfPageCount(made), 2);
        for (int page : {1, 2}) {
            const QString text = vellox_test::pdfText(made, page);
            QVERIFY2(text.contains(QStringLiteral("Body %1").arg(page)) && text.contains(QLatin1Char('7')),
                     qPrintable(text));
        }
    }

    // A refused file gives one message, the run's, naming the file and what
    // was found (the engine's finding), in the user's language; nothing is
    // written.
    void refusedOnceNamingWhatWasFound_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("found");
        for (const char* locale : {"en_US", "fr_FR"}) {
            QTest::addRow("page tree loop, %s", locale) << "loop" << locale << int(PdfFinding::PageTreeLoop);
            QTest::addRow("no table, %s", locale) << "no table" << locale << int(PdfFinding::NoTable);
        }
    }
    void refusedOnceNamingWhatWasFound()
    {
        QFETCH(QString, kind);
        QFETCH(QString, locale);
        QFETCH(int, found);
        const QString src = source();
        if (kind == QLatin1String("loop"))
            QVERIFY(hostile_pdfs::pageTreeLoop(src, 2));
        else
            QVERIFY(vellox_test::writeFile(src, "%PDF-1.4\nnot a PDF body\n"));
        if (locale != QLatin1String("en_US"))
            QVERIFY(Translation::installTables(QLocale(locale)));

        desk.expect(ScriptedDesktop::Message);
        const stamping::RunResult r = stamping::stampFile(settings(QStringLiteral("7")), src);
        QVERIFY(!r.stamped);
        QCOMPARE(int(r.refusal.kind), found);
        QCOMPARE(outputs(), QStringList());
        QCOMPARE(desk.calls.size(), 1);
        const ScriptedDesktop::Call told = desk.calls.first();
        QCOMPARE(told.kind, QStringLiteral("message"));
        QCOMPARE(told.text, r.failure);
        QVERIFY2(told.text.contains(QStringLiteral("Deed.pdf")), qPrintable(told.text));
        QVERIFY2(!told.text.contains(QFileInfo(src).absolutePath()), qPrintable(told.text));
        noEngineWords(told.text + told.explanation);
    }

    // A character no installed font has is a notice on the stamp's font,
    // told once before writing: no repair of the file is told.
    void missingCharacterIsAFontNotice()
    {
        const QString src = source();
        QVERIFY(hostile_pdfs::readersOpen(src, 2, QStringLiteral("plain")));
        stamping::RunSettings s = settings(QStringLiteral("7"));
        // No character is assigned to U+0378.
        s.fields.text[1] = QString::fromUtf8("Deed \u0378");
        desk.expect(ScriptedDesktop::Caution, int(Desktop::CautionDefault));
        const stamping::RunResult r = stamping::stampFile(s, src);
        QVERIFY2(r.stamped, qPrintable(r.failure));
        QCOMPARE(desk.calls.size(), 1);
        QCOMPARE(r.repairs.size(), 0);
        const ScriptedDesktop::Call told = desk.calls.first();
        QVERIFY2(told.text.contains(QStringLiteral("U+0378")), qPrintable(told.text));
        QVERIFY2(!told.text.contains(QStringLiteral("Deed.pdf")), qPrintable(told.text));
        noEngineWords(told.text + told.explanation);
    }

    // The damage the engine repaired is told in one caution that names the
    // file once and lists each repair by its part, in the user's language,
    // without the engine's words or codes.
    void repairsToldOnceInTheUsersLanguage_data() { vellox_test::addLanguageRows(); }
    void repairsToldOnceInTheUsersLanguage()
    {
        QFETCH(QString, locale);
        const QString src = source();
        QVERIFY(hostile_pdfs::badKid(src, QStringLiteral("missing")));
        QByteArray data = vellox_test::readFile(src);
        data = data.left(data.lastIndexOf("startxref")) + "startxref\n7\n%%EOF\n";
        QVERIFY(vellox_test::writeFile(src, data));
        if (locale != QLatin1String("en_US"))
            QVERIFY(Translation::installTables(QLocale(locale)));

        desk.expect(ScriptedDesktop::Caution, int(Desktop::CautionDefault));
        const stamping::RunResult r = stamping::stampFile(settings(QStringLiteral("7")), src);
        QVERIFY2(r.stamped, qPrintable(r.failure));
        QCOMPARE(desk.calls.size(), 1);
        QList<int> kinds;
        for (const PdfFinding& f : r.repairs)
            kinds << int(f.kind);
        QVERIFY(kinds.contains(int(PdfFinding::TableRebuilt)));
        QVERIFY(kinds.contains(int(PdfFinding::NotPagesLeftOut)));
        for (const PdfFinding& f : r.repairs)
            QCOMPARE(int(f.outcome), int(PdfFinding::Kept));
        const ScriptedDesktop::Call told = desk.calls.first();
        const QString all = told.text + QLatin1Char('\n') + told.explanation;
        QCOMPARE(all.count(QStringLiteral("Deed.pdf")), 1);
        noEngineWords(all);
        // One item per repair, each its own line.
        QCOMPARE(int(told.text.count(QChar(0x2022))), int(r.repairs.size()));
        QCOMPARE(vellox_test::pdfPageCount(QDir(out).filePath(QStringLiteral("Piece 7 - Deed.pdf"))), 2);
    }
};

VELLOX_TEST(TestRunFindings)
#include "test_run_findings.moc"

// The stamping run's own messages read in the user's language: with the
// French table each one is translated and still names its files.

#include "vellox_test.h"

#include "shared/translation.h"
#include "stamping/run_messages.h"

#include <QLocale>
#include <functional>

class TestRunMessages : public VelloxTestCase
{
    Q_OBJECT

private slots:
    // Removing any installed table keeps a French row from leaking into the next test.
    void cleanup()
    {
        Translation::removeTables();
        VelloxTestCase::cleanup();
    }

    // Each message is built once with no table and again with the French table. The French text
    // must differ from the English, hold no '%' left by an unfilled placeholder, and contain every
    // listed name or number.
    void frenchTable()
    {
        using namespace run_messages;
        const QString src = QStringLiteral("/cases/Deed.pdf");
        // Each builder is paired with the names its text must keep. The source is a full path, yet
        // only Deed.pdf is required. The destination message must keep the whole folder path, and
        // the nameTaken choice labels carry no names, so they only have to change.
        const std::vector<std::pair<std::function<QString()>, QStringList>> messages{
            {[&] { return notFound(src); }, {"Deed.pdf"}},
            {[&] { return notRegular(src); }, {"Deed.pdf"}},
            {[&] { return pageNotStamped(src, 7); }, {"Deed.pdf", "7"}},
            {[&] { return notPdf(src); }, {"Deed.pdf"}},
            {[&] { return refused(src, PdfFinding{PdfFinding::PageTreeLoop}); }, {"Deed.pdf"}},
            {[&] { return stopped(src); }, {"Deed.pdf"}},
            {[&] { return notWritten(src); }, {"Deed.pdf"}},
            {[&] { return beforeWriting(src, {PdfFinding{PdfFinding::TableRebuilt, PdfFinding::Kept}}, {}).text; },
             {"Deed.pdf"}},
            {[&] { return noListedPage(src, "50-60#d", 11); }, {"Deed.pdf", "50-60#d", "11"}},
            {[] { return nameTaken("Piece 1 to 3.pdf", "/cases/Deed.pdf", "Piece 1 to 3 (2).pdf", true).text; },
             {"Piece 1 to 3.pdf"}},
            {[] { return nameTaken("Piece 1 to 3.pdf", "/cases/Deed.pdf", "Piece 1 to 3 (2).pdf", true).explanation; },
             {"Deed.pdf", "Piece 1 to 3 (2).pdf"}},
            {[] { return nameTaken("a", "b", "c", true).replace; }, {}},
            {[] { return nameTaken("a", "b", "c", true).keepBoth; }, {}},
            {[] { return nameTaken("a", "b", "c", true).cancel; }, {}},
            {[] { return nameTaken("a", "b", "c", true).forRest; }, {}},
            {[] { return renameFailed("Piece 1 to 3.pdf", "Piece 1.pdf", "Disk full"); },
             {"Piece 1 to 3.pdf", "Piece 1.pdf", "Disk full"}},
            {[] { return splitFailed("Piece 1.pdf", "Disk full"); }, {"Piece 1.pdf", "Disk full"}},
            {[] { return piecesRenamed({"Piece 4 (2).pdf", "Piece 4 (3).pdf"}); }, {"Piece 4 (2).pdf, Piece 4 (3).pdf"}},
            {[] { return destinationUnwritable("/cases/out"); }, {"/cases/out"}},
        };
        // Built before any table is installed, so these are the untranslated texts.
        QStringList english;
        for (const auto& m : messages)
            english << m.first();
        QVERIFY(Translation::installTables(QLocale(QStringLiteral("fr_FR"))));
        // The lambdas capture src by reference and call their builders afresh, so this pass goes
        // through the installed table.
        for (size_t i = 0; i < messages.size(); ++i) {
            const QString french = messages[i].first();
            QVERIFY2(french != english.at(qsizetype(i)), qPrintable(english.at(qsizetype(i))));
            QVERIFY2(!french.contains(QLatin1Char('%')), qPrintable(french));
            for (const QString& name : messages[i].second)
                QVERIFY2(french.contains(name), qPrintable(french + QStringLiteral(" / ") + name));
        }
    }

    // Every finding reads in both languages, with its numbers and names,
    // and counts agree with their nouns: one page, two pages.
    void findingsInBothLanguages_data() { vellox_test::addLanguageRows(); }
    // Every kind from the one after None up to StepFailed gets the same filled fields. Each text
    // must be non-empty, free of '%', and unlike every text before it, so no two kinds share one
    // message.
    void findingsInBothLanguages()
    {
        QFETCH(QString, locale);
        // en_US runs with no table; any other row installs its table first.
        if (locale != QLatin1String("en_US"))
            QVERIFY(Translation::installTables(QLocale(locale)));
        const bool french = locale != QLatin1String("en_US");
        QStringList seen;
        for (int kind = PdfFinding::None + 1; kind <= PdfFinding::StepFailed; ++kind) {
            PdfFinding f;
            f.kind = PdfFinding::Kind(kind);
            f.page = 3;
            f.part = PdfFinding::Font;
            f.resource = QStringLiteral("F9");
            f.object = 12;
            f.limit = 64;
            f.count = 2;
            const QString text = run_messages::finding(f);
            QVERIFY2(!text.isEmpty() && !text.contains(QLatin1Char('%')) && !seen.contains(text), qPrintable(text));
            seen << text;
        }
        // PagesCountedFewer is built with counts 1 and 2 to check singular and plural. '1 page '
        // or '2 pages ' must appear, never '1 pages', and one page must not read 'first 1' (or
        // 'les 1').
        PdfFinding fewer{PdfFinding::PagesCountedFewer, PdfFinding::Kept};
        fewer.limit = 3;
        for (int count : {1, 2}) {
            fewer.count = count;
            const QString text = run_messages::finding(fewer);
            // Both languages expect the same noun text, since 'page' and 'pages' are spelled alike
            // in English and French.
            const QString noun = french ? (count == 1 ? QStringLiteral("1 page ") : QStringLiteral("2 pages "))
                                        : (count == 1 ? QStringLiteral("1 page ") : QStringLiteral("2 pages "));
            QVERIFY2(text.contains(noun) && !text.contains(QStringLiteral("1 pages")), qPrintable(text));
            if (count == 1)
                QVERIFY2(!text.contains(french ? QStringLiteral("les 1") : QStringLiteral("first 1")), qPrintable(text));
        }
        PdfFinding left{PdfFinding::NotPagesLeftOut, PdfFinding::Kept};
        left.count = 1;
        // A single left-out entry must not be told as '1 entries'.
        QVERIFY2(!run_messages::finding(left).contains(QStringLiteral("1 entries")), qPrintable(run_messages::finding(left)));
    }
};

VELLOX_TEST(TestRunMessages)
#include "test_run_messages.moc"

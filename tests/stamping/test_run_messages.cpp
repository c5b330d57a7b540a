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
    void cleanup()
    {
        Translation::removeTables();
        VelloxTestCase::cleanup();
    }

    void frenchTable()
    {
        using namespace run_messages;
        const QString src = QStringLiteral("/cases/Deed.pdf");
        const std::vector<std::pair<std::function<QString()>, QStringList>> messages{
            {[&] { return notFound(src); }, {"Deed.pdf"}},
            {[&] { return notRegular(src); }, {"Deed.pdf"}},
            {[&] { return pageNotStamped(src, 7); }, {"Deed.pdf", "7"}},
            {[&] { return notPdf(src); }, {"Deed.pdf"}},
            {[&] { return unreadable(src); }, {"Deed.pdf"}},
            {[&] { return stopped(src); }, {"Deed.pdf"}},
            {[&] { return notWritten(src); }, {"Deed.pdf"}},
            {[&] { return damagedPage(src); }, {"Deed.pdf"}},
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
        QStringList english;
        for (const auto& m : messages)
            english << m.first();
        QVERIFY(Translation::installTables(QLocale(QStringLiteral("fr_FR"))));
        for (size_t i = 0; i < messages.size(); ++i) {
            const QString french = messages[i].first();
            QVERIFY2(french != english.at(qsizetype(i)), qPrintable(english.at(qsizetype(i))));
            QVERIFY2(!french.contains(QLatin1Char('%')), qPrintable(french));
            for (const QString& name : messages[i].second)
                QVERIFY2(french.contains(name), qPrintable(french + QStringLiteral(" / ") + name));
        }
    }
};

VELLOX_TEST(TestRunMessages)
#include "test_run_messages.moc"

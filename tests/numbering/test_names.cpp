/*
 * Checks the naming helpers with Qt Test data tables: do_NewName fills a file-name pattern,
 * ConvertText fills page codes in stamp text, and ListWOpdf strips a final ".pdf" from each line
 * of a list. Each *_data slot declares columns that the slot of the same name reads back with
 * QFETCH, so names and types must match in both.
 */
#include "numbering/names.h"
#include "test_case.h"

class TestNames : public PlainTestCase
{
    Q_OBJECT
private slots:
    // The rows show "#x" taking the number and "#f" the file name without its extension, which is
    // added back at the end. "Piece #x" with "4" and "x.pdf" gives "Piece 4.pdf", and an empty
    // pattern still gives ".pdf".
    void newName_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("expected");
        // In the emoji rows, the tail ".bc" plus the emoji is four characters and is split off as
        // the extension, so "!" comes before it. ".b" plus the emoji is three characters and stays
        // in the name, so "!" follows it.
        const char* rows[][4] = {
            {"Piece  #x - #f", "3", "contract.pdf", "Piece  3 - contract.pdf"},
            {"#x_#f_#x", "B-1", "a.PDF", "B-1_a_B-1.PDF"},
            {"#f", "1", "scan.tiff", "scan.tiff"},
            {"#f", "1", "notes.ps", "notes.ps"},
            {"Piece #x", "4", "x.pdf", "Piece 4.pdf"},
            {"Piece #x - #f", "2", ".pdf", "Piece 2 - .pdf"},
            {"", "2", "a.pdf", ".pdf"},
            {"#f", "1", "pdf", "pdf"},
            {"#x", "#f", "a.pdf", "a.pdf"},           // a "#f" in the number is filled too
            {"#f", "1", "#x.pdf", "#x.pdf"},          // a "#x" in the name stays
            {"#X #F", "1", "a.pdf", "#X #F.pdf"},     // the codes are lower case
            {"N\xc2\xb0#x - #f", "1", "r\xc3\xa9sum\xc3\xa9.pdf", "N\xc2\xb0" "1 - r\xc3\xa9sum\xc3\xa9.pdf"},
            // Lengths count characters: an emoji is one character, though two UTF-16 units.
            {"#f!", "1", "a.bc\xf0\x9f\x98\x80", "a!.bc\xf0\x9f\x98\x80"},
            {"#f!", "1", "a.b\xf0\x9f\x98\x80", "a.b\xf0\x9f\x98\x80!"},
        };
        // Each row is tagged by its raw pattern and file name, and every field is read as UTF-8 so
        // the escaped bytes become non-ASCII characters.
        for (const auto& r : rows)
            QTest::addRow("%s | %s", r[0], r[2]) << QString::fromUtf8(r[0]) << QString::fromUtf8(r[1])
                                                 << QString::fromUtf8(r[2]) << QString::fromUtf8(r[3]);
    }
    void newName()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, number);
        QFETCH(QString, fileName);
        QFETCH(QString, expected);
        // The call takes the pattern, then the file name, then the number, which is not the column
        // order.
        QCOMPARE(numbering::do_NewName(pattern, fileName, number), expected);
    }

    void convertText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("both") << QStringLiteral("Page #i / #n") << QStringLiteral("Page 3 / 12");
        QTest::newRow("none") << QStringLiteral("Me Other LLP") << QStringLiteral("Me Other LLP");
        QTest::newRow("repeated") << QStringLiteral("#i#i-#n#n") << QStringLiteral("33-1212");
        QTest::newRow("upper case") << QStringLiteral("#I #N") << QStringLiteral("#I #N");
    }
    void convertText()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(numbering::ConvertText(text, QStringLiteral("3"), QStringLiteral("12")), expected);
    }

    // The page text is filled first: a "#n" that it brings is filled as well.
    void convertTextOrder()
    {
        // The page text "#n" goes in for "#i" and is then filled with the count "9". A count of
        // "#i" stays as written, because page codes are not filled again.
        QCOMPARE(numbering::ConvertText(QStringLiteral("#i"), QStringLiteral("#n"), QStringLiteral("9")),
                 QStringLiteral("9"));
        QCOMPARE(numbering::ConvertText(QStringLiteral("#n"), QStringLiteral("1"), QStringLiteral("#i")),
                 QStringLiteral("#i"));
    }

    void listWithoutPdf_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("expected");
        // Lines are split on "\n" only, and each loses a final ".pdf" in any letter case when
        // something comes before it. ".pdf" alone stays, and "a.pdf\r" keeps its extension because
        // "\r" ends that line.
        QTest::newRow("three lines") << QStringLiteral("a.pdf\nb.PDF\nc.txt") << QStringLiteral("a\nb\nc.txt");
        QTest::newRow("single line") << QStringLiteral("Piece 1 - x.Pdf") << QStringLiteral("Piece 1 - x");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("empty lines kept") << QStringLiteral("\na.pdf\n\n") << QStringLiteral("\na\n\n");
        QTest::newRow("only the extension") << QStringLiteral(".pdf\n.PDF") << QStringLiteral(".pdf\n.PDF");
        QTest::newRow("five characters") << QStringLiteral("x.pdf") << QStringLiteral("x");
        QTest::newRow("not at the end") << QStringLiteral("a.pdf.txt\napdf") << QStringLiteral("a.pdf.txt\napdf");
        QTest::newRow("other line end stays") << QStringLiteral("a.pdf\r\nb.pdf") << QStringLiteral("a.pdf\r\nb");
    }
    void listWithoutPdf()
    {
        QFETCH(QString, list);
        QFETCH(QString, expected);
        QCOMPARE(numbering::ListWOpdf(list), expected);
    }
};

VELLOX_TEST(TestNames)
#include "test_names.moc"

/*
 * Checks the output_names helpers through data-driven Qt tests. It covers how a name is made safe
 * and judged usable, how leading characters are stripped, how a range name is built, and how a
 * pieces folder name stays within 255 encoded bytes. It also covers how a free name is found in a
 * folder and when two paths count as one file. Each _data slot builds the rows that the slot of
 * the same name fetches by column. Tests that touch the disk work inside tempDir().
 */
#include "stamping/output_names.h"
#include "vellox_test.h"

#include <QDir>
#include <QFile>

using namespace output_names;

class TestOutputNames : public VelloxTestCase
{
    Q_OBJECT
private slots:
    // Slashes, NUL and path climbing turn into "_", while ".." and "" pass through safeFileName
    // unchanged yet are still not usable.
    void safeNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("safe");
        QTest::addColumn<bool>("usableBefore");
        QTest::newRow("plain") << "Piece 12 - a.pdf" << "Piece 12 - a.pdf" << true;
        QTest::newRow("slash in number") << "Piece 12/3 - a.pdf" << "Piece 12_3 - a.pdf" << false;
        QTest::newRow("climbing out") << "../../etc/x.pdf" << ".._.._etc_x.pdf" << false;
        QTest::newRow("nul") << QStringLiteral("a") + QChar(0) + QStringLiteral("b.pdf") << "a_b.pdf" << false;
        QTest::newRow("dot dot") << ".." << ".." << false;
        QTest::newRow("empty") << "" << "" << false;
    }
    void safeNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, safe);
        QFETCH(bool, usableBefore);
        QCOMPARE(safeFileName(name), safe);
        // Usability is judged on the raw name as given, not on its safe form.
        QCOMPARE(isUsableFileName(name), usableBefore);
    }

    // Counts of zero or below strip nothing, and larger counts stop one character before the
    // extension: "01Contract.pdf" with 99 leaves "t.pdf".
    void strip_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("stripped");
        QTest::newRow("two") << "01Contract.pdf" << qint64(2) << "Contract.pdf";
        QTest::newRow("zero") << "01Contract.pdf" << qint64(0) << "01Contract.pdf";
        QTest::newRow("negative strips nothing") << "01Contract.pdf" << qint64(-3) << "01Contract.pdf";
        // "ab" has two characters, so a count of 6 is held to 1 and gives the same "b.pdf" as the
        // row "one".
        QTest::newRow("whole name keeps its last character and extension") << "ab.pdf" << qint64(6) << "b.pdf";
        QTest::newRow("one") << "ab.pdf" << qint64(1) << "b.pdf";
        // Even the largest count still leaves the last character before the extension.
        QTest::newRow("huge") << "01Contract.pdf" << std::numeric_limits<qint64>::max() << "t.pdf";
        QTest::newRow("upper-case extension") << "01Contract.PDF" << qint64(99) << "t.PDF";
        // Without an extension, only the last character of the base survives.
        QTest::newRow("no extension") << "01Contract" << qint64(99) << "t";
        // A character outside the basic plane counts as one.
        QTest::newRow("code points") << QString::fromUtf8("\U0001F600x.pdf") << qint64(1) << "x.pdf";
        QTest::newRow("empty") << "" << qint64(2) << "";
    }
    void strip()
    {
        QFETCH(QString, base);
        QFETCH(qint64, count);
        QFETCH(QString, stripped);
        QCOMPARE(stripLeading(base, count), stripped);
    }

    // The range word and end number go in after the part before the separator, or before the
    // extension when there is no separator. An empty separator acts as if there were none.
    void range_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("renamed");
        QTest::newRow("pattern name") << "Piece 3 - report.pdf" << " - " << "Piece 3 to 5 - report.pdf";
        // Only the first separator splits the name; later ones stay in the tail.
        QTest::newRow("first separator") << "Piece 7 - a - b.pdf" << " - " << "Piece 7 to 5 - a - b.pdf";
        QTest::newRow("no separator, extension") << "Piece 7.pdf" << " - " << "Piece 7 to 5.pdf";
        QTest::newRow("no separator, no extension") << "Piece 7" << " - " << "Piece 7 to 5";
        QTest::newRow("empty separator") << "Piece 7.pdf" << "" << "Piece 7 to 5.pdf";
    }
    void range()
    {
        QFETCH(QString, name);
        QFETCH(QString, separator);
        QFETCH(QString, renamed);
        QCOMPARE(rangeName(name, separator, QStringLiteral("to"), QStringLiteral("5")), renamed);
    }

    void piecesFolder()
    {
        // The numbers are joined by "-", then "_" and the date and time fields follow without zero
        // padding, giving 2025-3-7-9-5-2.
        const QDateTime made(QDate(2025, 3, 7), QTime(9, 5, 2));
        QCOMPARE(piecesFolderName(QStringLiteral("Pieces "), {"12", "13", "14"}, made),
                 QStringLiteral("Pieces 12-13-14_2025-3-7-9-5-2"));

        // Too many numbers for one name: the first ones that fit, "…", the last.
        QStringList many;
        // Joined in full, a thousand numbers would pass 255 bytes, which forces the shortened
        // form.
        for (int i = 1; i <= 1000; ++i)
            many << QString::number(i);
        const QString shortened = piecesFolderName(QStringLiteral("Pieces "), many, made);
        QVERIFY(QFile::encodeName(shortened).size() <= 255);
        QVERIFY(shortened.startsWith(QStringLiteral("Pieces 1-2-3-")));
        QVERIFY(shortened.endsWith(QString(QChar(0x2026)) + QStringLiteral("-1000_2025-3-7-9-5-2")));
        // And the file system takes it.
        QVERIFY(QDir(tempDir()).mkdir(shortened));

        // One number longer than a name may be.
        const QString huge = piecesFolderName(QStringLiteral("Pieces "), {QString(300, QLatin1Char('9')), "1"}, made);
        // A single 300-digit number still yields at most 255 bytes and keeps the time suffix.
        QVERIFY(QFile::encodeName(huge).size() <= 255);
        QVERIFY(huge.endsWith(QStringLiteral("_2025-3-7-9-5-2")));
    }

    void freeNames()
    {
        QDir dir(tempDir());
        // In an empty folder the wanted name comes back as it is.
        QCOMPARE(freeName(tempDir(), QStringLiteral("a.pdf")), QStringLiteral("a.pdf"));
        QFile(dir.filePath(QStringLiteral("a.pdf"))).open(QIODevice::WriteOnly);
        QFile(dir.filePath(QStringLiteral("a (2).pdf"))).open(QIODevice::WriteOnly);
        // With "a.pdf" and "a (2).pdf" both taken, the counter moves on to 3.
        QCOMPARE(freeName(tempDir(), QStringLiteral("a.pdf")), QStringLiteral("a (3).pdf"));
        // The caller's own file does not stand in its own way.
        QCOMPARE(freeName(tempDir(), QStringLiteral("a.pdf"), QStringLiteral("a (2).pdf")), QStringLiteral("a (2).pdf"));
        // A folder and a dangling link take a name too.
        dir.mkdir(QStringLiteral("Pieces 1-2_x"));
        QCOMPARE(freeName(tempDir(), QStringLiteral("Pieces 1-2_x")), QStringLiteral("Pieces 1-2_x (2)"));
        // The link points at a path that does not exist, yet its name still counts as taken.
        QFile::link(dir.filePath(QStringLiteral("gone")), dir.filePath(QStringLiteral("b.pdf")));
        QCOMPARE(freeName(tempDir(), QStringLiteral("b.pdf")), QStringLiteral("b (2).pdf"));
    }

    void sameFileThroughLinks()
    {
        const QString a = tempPath(QStringLiteral("a.pdf"));
        QFile(a).open(QIODevice::WriteOnly);
        QVERIFY(QFile::link(a, tempPath(QStringLiteral("alias.pdf"))));
        QVERIFY(sameFile(a, tempPath(QStringLiteral("alias.pdf"))));
        // The "/./" spelling must still match, so the comparison goes beyond the raw path strings.
        QVERIFY(sameFile(a, tempDir() + QStringLiteral("/./a.pdf")));
        QVERIFY(!sameFile(a, tempPath(QStringLiteral("missing.pdf"))));
        QFile(tempPath(QStringLiteral("b.pdf"))).open(QIODevice::WriteOnly);
        QVERIFY(!sameFile(a, tempPath(QStringLiteral("b.pdf"))));
    }
};

VELLOX_TEST(TestOutputNames)
#include "test_output_names.moc"

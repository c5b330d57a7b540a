// The stamping bench as a developer runs it: the built stamp_bench program on
// real files, its exit status and what it leaves in the output folder.

#include "vellox_test.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <sys/stat.h>

class TestStampBench : public VelloxTestCase
{
    Q_OBJECT

    // Runs stamp_bench with `args`; its exit status, -1 when it did not run.
    int bench(const QStringList& args, QString* errors = nullptr)
    {
        QProcess process;
        process.start(QStringLiteral(VELLOX_BUILD_DIR "/bench/stamp_bench"), args);
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
            return -1;
        if (errors)
            *errors = QString::fromUtf8(process.readAllStandardError());
        return process.exitCode();
    }

private slots:
    void initTestCase()
    {
        if (!QFileInfo(QStringLiteral(VELLOX_BUILD_DIR "/bench/stamp_bench")).isExecutable())
            QSKIP("stamp_bench is not built");
    }

    // A stamp-data file is taken and the file stamped; a PDF, a folder or a
    // pipe given as the stamp data, or stamp data whose sizes or angle leave
    // no readable stamp, ends the run with a failure status before anything
    // is written (and without waiting on the pipe), saying which file it
    // refused.
    void stampData_data()
    {
        QTest::addColumn<QString>("given");  // "stamp data", "pdf", "folder", "pipe"
        QTest::newRow("stamp data") << "stamp data";
        QTest::newRow("a PDF as stamp data") << "pdf";
        QTest::newRow("a folder as stamp data") << "folder";
        QTest::newRow("a pipe as stamp data") << "pipe";
        QTest::newRow("number size 1e308") << "7=1e308";
        QTest::newRow("line sizes 0.0001") << "8=0.0001";
        QTest::newRow("angle 1e308") << "22=1e308";
    }
    void stampData()
    {
        QFETCH(QString, given);
        const bool pdfAsStampData = given != QLatin1String("stamp data");
        const QString input = tempPath(QStringLiteral("Deed.pdf"));
        QVERIFY(vellox_test::makeSamplePdf(input, 2, QStringLiteral("Body")));
        const QString data = pdfAsStampData ? tempPath(QStringLiteral("deed.vlxdt"))
                                            : QStringLiteral(VELLOX_SOURCE_DIR "/bench/block_stamp.vlxdt");
        if (given == QLatin1String("pdf"))
            QVERIFY(QFile::copy(input, data));
        else if (given == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(data));
        else if (given == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(data).constData(), 0600), 0);
        else if (given.contains(QLatin1Char('='))) {
            // The bench's own stamp data with one line changed (numbered from 1).
            QList<QByteArray> lines =
                vellox_test::readFile(QStringLiteral(VELLOX_SOURCE_DIR "/bench/block_stamp.vlxdt")).split('\n');
            lines[given.section(QLatin1Char('='), 0, 0).toInt() - 1] = given.section(QLatin1Char('='), 1).toUtf8();
            QVERIFY(vellox_test::writeFile(data, lines.join('\n')));
        }
        const QString out = tempPath(QStringLiteral("out"));
        QString errors;
        const int status = bench({QStringLiteral("--stamp-data"), data, QStringLiteral("--number"), QStringLiteral("41"),
                                  QStringLiteral("--out"), out, input},
                                 &errors);
        if (pdfAsStampData) {
            QCOMPARE(status, 1);
            QVERIFY2(errors.contains(QStringLiteral("\"deed.vlxdt\"")), qPrintable(errors));
            QVERIFY(!QFileInfo::exists(out));
        } else {
            QCOMPARE(status, 0);
            const QStringList written = QDir(out).entryList(QDir::Files);
            QCOMPARE(written.size(), 1);
            QVERIFY(vellox_test::pdfText(out + QLatin1Char('/') + written.first(), 1).contains(QStringLiteral("41")));
        }
        // The source is never touched.
        QCOMPARE(vellox_test::pdfPageCount(input), 2);
    }

    // Two different sources stamped with the same number into one folder by a
    // name rule without the source's name: both stamped files stay, each
    // whole, unless --replace is given. A page list naming no page of the
    // file fails the run and writes nothing.
    void sameNumberTwice_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("keep both") << false;
        QTest::newRow("--replace") << true;
    }
    void sameNumberTwice()
    {
        QFETCH(bool, replace);
        QByteArray data = vellox_test::readFile(QStringLiteral(VELLOX_SOURCE_DIR "/bench/block_stamp.vlxdt"));
        data.replace("#x - #f", "#x");
        const QString stampData = tempPath(QStringLiteral("no-source-name.vlxdt"));
        QVERIFY(vellox_test::writeFile(stampData, data));
        const QString one = tempPath(QStringLiteral("one.pdf"));
        const QString three = tempPath(QStringLiteral("three.pdf"));
        const QString other = tempPath(QStringLiteral("other.pdf"));
        QVERIFY(vellox_test::makeSamplePdf(one, 1, QStringLiteral("One")));
        QVERIFY(vellox_test::makeSamplePdf(three, 3, QStringLiteral("Three")));
        QVERIFY(vellox_test::makeSamplePdf(other, 2, QStringLiteral("Other")));
        const QString out = tempPath(QStringLiteral("out"));
        const QStringList common{QStringLiteral("--stamp-data"), stampData, QStringLiteral("--number"),
                                 QStringLiteral("7"), QStringLiteral("--out"), out};

        QCOMPARE(bench(common + QStringList{one}), 0);
        // Its range name is free: the first exhibit is not touched.
        QCOMPARE(bench(common + QStringList{QStringLiteral("--all-pages"), QStringLiteral("--increment"), three}), 0);
        QStringList args = common;
        if (replace)
            args << QStringLiteral("--replace");
        QCOMPARE(bench(args + QStringList{other}), 0);

        const QString first = out + QStringLiteral("/Pièce 7.pdf");
        const QString second = out + QStringLiteral("/Pièce 7 (2).pdf");
        const QString range = out + QStringLiteral("/Pièce 7 to 9.pdf");
        QStringList expected{QFileInfo(first).fileName(), QFileInfo(range).fileName()};
        if (!replace)
            expected << QFileInfo(second).fileName();
        expected.sort();
        QCOMPARE(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), expected);
        QCOMPARE(vellox_test::pdfPageCount(range), 3);
        QVERIFY(vellox_test::pdfText(range, 1).contains(QStringLiteral("Three")));
        const QString others = replace ? first : second;
        QCOMPARE(vellox_test::pdfPageCount(others), 2);
        QVERIFY(vellox_test::pdfText(others, 1).contains(QStringLiteral("Other")));
        if (!replace) {
            QCOMPARE(vellox_test::pdfPageCount(first), 1);
            QVERIFY(vellox_test::pdfText(first, 1).contains(QStringLiteral("One")));
        }

        // "50" names no page of the 3-page file: a failure, and nothing more is written.
        QString errors;
        QCOMPARE(bench(common + QStringList{QStringLiteral("--pages"), QStringLiteral("50"), three}, &errors), 1);
        QVERIFY2(errors.contains(QStringLiteral("\"50\"")) && errors.contains(QStringLiteral("\"three.pdf\"")),
                 qPrintable(errors));
        QCOMPARE(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), expected);
    }
};

VELLOX_TEST(TestStampBench)
#include "test_stamp_bench.moc"

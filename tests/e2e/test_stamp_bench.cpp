// The stamping bench as a developer runs it: the built stamp_bench program on
// real files, its exit status and what it leaves in the output folder.

#include "vellox_test.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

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

    // A stamp-data file is taken and the file stamped; a PDF given as the
    // stamp data ends the run with a failure status before anything is
    // written, saying which file it refused.
    void stampData_data()
    {
        QTest::addColumn<bool>("pdfAsStampData");
        QTest::newRow("stamp data") << false;
        QTest::newRow("a PDF as stamp data") << true;
    }
    void stampData()
    {
        QFETCH(bool, pdfAsStampData);
        const QString input = tempPath(QStringLiteral("Deed.pdf"));
        QVERIFY(vellox_test::makeSamplePdf(input, 2, QStringLiteral("Body")));
        const QString data = pdfAsStampData ? tempPath(QStringLiteral("deed.vlxdt"))
                                            : QStringLiteral(VELLOX_SOURCE_DIR "/bench/block_stamp.vlxdt");
        if (pdfAsStampData)
            QVERIFY(QFile::copy(input, data));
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
};

VELLOX_TEST(TestStampBench)
#include "test_stamp_bench.moc"

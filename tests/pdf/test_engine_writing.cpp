#include "test_case.h"

#include "engine_test_support.h"
#include "pdf/content_scan.h"
#include "pdf/pdf_engine.h"
#include "pdf_fixtures.h"
#include "hostile_pdfs.h"
#include "file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QRawFont>
#include <functional>
#include <unistd.h>
#include <zlib.h>
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

using namespace pdf_fixtures;
using namespace engine_test;
using Word = vellox_test::PdfWord;
using vellox_test::findWord;

// Writing the output: numbers as written, failures that leave nothing,
// long names, a source changed before writing or never overwritten.
class EngineWritingTest : public PlainTestCase
{
    Q_OBJECT
private slots:
    // A source whose stored page content changes on disk before the output
    // is written gives an error and no output, not a damaged file.
    void sourceChangedBeforeWriting()
    {
        const QString src = tempPath("src.pdf");
        QVERIFY(makePdf(src, 2));
        qint64 offset = -1, size = 0;
        {
            QPDF pdf;
            pdf.processFile(QFile::encodeName(src).constData());
            QPDFObjectHandle page = pdf.getAllPages().at(1);
            QPDFObjectHandle content = page.getKey("/Contents");
            offset = content.getParsedOffset();
            size = qint64(content.getRawStreamData()->getSize());
        }
        QVERIFY(offset > 0 && size > 0);
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY(e.CreateNewPDF(out));
        QCOMPARE(e.OpenImportFile(src, 0, QString()), 0);
        QCOMPARE(e.ImportPDFFile(1, 1.0, 1.0), 2);
        for (int i = 1; i <= 2; ++i) {
            QVERIFY(e.EditPage(i));
            drawSmallStamp(e, i);
            QVERIFY(e.EndPage());
        }
        QFile f(src);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(offset + size / 2));
        char c = 0;
        QVERIFY(f.getChar(&c));
        QVERIFY(f.seek(offset + size / 2));
        QVERIFY(f.putChar(char(c ^ 0x5A)));
        f.close();
        QVERIFY(!e.CloseFile());
        QVERIFY(!e.reports.isEmpty());
        QCOMPARE(int(e.GetErrorFinding().kind), int(PdfFinding::SourceChanged));
        QCOMPARE(otherFiles(tempDir(), {"src.pdf"}), QStringList());
    }

    // Numbers beyond any page (a font size or a place read from a damaged
    // file, a page box of a hostile one) give a document that every reader
    // can still parse: each number is written as a plain, short token.
    // Numbers are rounded to four decimals (halves away from zero) and
    // written as printf's "%.4f" writes the rounded value, without trailing
    // zeros, a bare point or "-0".
    void numbersAsPrintfWritesThem()
    {
        const QList<double> values = {0.5, 1.0 / 3, 200.0 / 255, 123.45678, 0.00005, 0.00004999, 2.00005, 99.99995,
                                      1e9, 999999999.99995, 0.0, 7.0, 1e-9};
        const QString src = tempPath("src.pdf");
        QVERIFY(makePdf(src, 1));
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY(stampFile(e, src, out, [&](PdfEngine& en, int) {
            for (double v : values)
                en.Rectangle(v, -v, 0, 0, 4);
        }));
        QPDF pdf;
        pdf.processFile(QFile::encodeName(out).constData());
        std::string content;
        for (QPDFObjectHandle s : QPDFPageObjectHelper(pdf.getAllPages().at(0)).getPageContents()) {
            const std::shared_ptr<Buffer> b = s.getStreamData();
            content.append(reinterpret_cast<const char*>(b->getBuffer()), b->getSize());
        }
        const auto printed = [](double v) {
            QString t = QString::asprintf("%.4f", std::round(v * 10000.0) / 10000.0);
            while (t.endsWith('0'))
                t.chop(1);
            if (t.endsWith('.'))
                t.chop(1);
            return t == "-0" ? QString("0") : t;
        };
        for (double v : values) {
            const std::string line = (printed(v) + ' ' + printed(-v) + " 0 0 re\n").toStdString();
            QVERIFY2(content.find(line) != std::string::npos, line.c_str());
        }
    }

    void absurdNumbers()
    {
        const QString src = tempPath("src.pdf");
        QVERIFY(makePdf(src, 1));
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY(stampFile(e, src, out, [](PdfEngine& en, int) {
            en.SetLineWidth(1e300);
            en.DrawCircle(1e300, -1e300, 1e300, 5);
            en.RotateCoords(1e300, 1e300, 1e300);
            en.Rectangle(1e38, 1e38, -1e300, 1e300, 4);
            en.SetFont("Liberation Sans", 0, 1e300, true, 2);
            en.WriteAngleText("BIG", 1e300, 1e300, -1e300, 0, 0);
        }));
        QVERIFY(pdf_fixtures::qpdfTool({"--check", out}));
        QPDF pdf;
        pdf.processFile(QFile::encodeName(out).constData());
        std::string content;
        for (QPDFObjectHandle s : QPDFPageObjectHelper(pdf.getAllPages().at(0)).getPageContents()) {
            const std::shared_ptr<Buffer> b = s.getStreamData();
            content.append(reinterpret_cast<const char*>(b->getBuffer()), b->getSize());
        }
        // The stamp: after the page's own content is closed.
        const size_t stamp = content.rfind("\nQ\n");
        QVERIFY(stamp != std::string::npos);
        for (const QByteArray& token : QByteArray::fromStdString(content.substr(stamp)).simplified().split(' ')) {
            QVERIFY2(token.size() <= 24, token.left(60).constData());
            for (char c : token)
                QVERIFY2(uchar(c) >= 0x20 && uchar(c) < 0x7F, token.left(60).toHex().constData());
        }
    }

    // A disk that fills up while the output is written, even within its last
    // few bytes, is a failure: no output, no temporary file, an error given.
    void writeFailureLeavesNothing_data()
    {
        QTest::addColumn<qint64>("shortBy");
        QTest::newRow("last bytes") << qint64(40);
        QTest::newRow("half") << qint64(-2);
    }
    void writeFailureLeavesNothing()
    {
        QFETCH(qint64, shortBy);
        const QString src = tempPath("src.pdf");
        QVERIFY(makePdf(src, 2));
        const QString outDir = tempPath("out");
        QVERIFY(QDir().mkpath(outDir));
        const QString whole = outDir + "/whole.pdf";
        {
            RecordingEngine e;
            QVERIFY(stampFile(e, src, whole, drawSmallStamp));
        }
        const qint64 size = QFileInfo(whole).size();
        QVERIFY(size > 1000);
        QVERIFY(QFile::remove(whole));

        const QString out = outDir + "/out.pdf";
        RecordingEngine e;
        {
            FileSizeLimit limit(rlim_t(shortBy < 0 ? size / -shortBy : size - shortBy));
            QVERIFY(!stampFile(e, src, out, drawSmallStamp));
        }
        QVERIFY(e.hasError(PdfEngine::kErrWriteFailed));
        QCOMPARE(otherFiles(outDir, {}), QStringList());
    }

    // An output whose name is as long as the file system allows is written
    // like any other (the file written first, beside it, must fit too).
    void longestName()
    {
        const QString src = tempPath("src.pdf");
        QVERIFY(makePdf(src, 1));
        const QString name = QString(125, QChar(0xE9)) + "x.pdf";
        QCOMPARE(QFile::encodeName(name).size(), 255);
        const QString out = tempPath(name);
        RecordingEngine e;
        QVERIFY2(stampFile(e, src, out, drawSmallStamp), qPrintable(e.GetErrorMessage()));
        QCOMPARE(otherFiles(tempDir(), {"src.pdf", name}), QStringList());
        QCOMPARE(vellox_test::pdfPageCount(out), 1);
    }

    // The source is never overwritten, even when asked to, under its own
    // name or another name of the same file.
    void sourceNeverOverwritten_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("same path") << "src.pdf";
        QTest::newRow("symbolic link") << "symlink.pdf";
        QTest::newRow("hard link") << "hardlink.pdf";
    }
    void sourceNeverOverwritten()
    {
        QFETCH(QString, name);
        const QString src = tempPath("src.pdf");
        QVERIFY(makePdf(src, 1));
        QVERIFY(QFile::link(src, tempPath("symlink.pdf")));
        QVERIFY(::link(QFile::encodeName(src).constData(), QFile::encodeName(tempPath("hardlink.pdf")).constData()) == 0);
        QFile f(src);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        RecordingEngine e;
        QVERIFY(!stampFile(e, src, tempPath(name), drawSmallStamp));
        QVERIFY(e.hasError(PdfEngine::kErrSameFile));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        QVERIFY(QFileInfo(tempPath("symlink.pdf")).isSymLink());
        QCOMPARE(otherFiles(tempDir(), {"src.pdf", "symlink.pdf", "hardlink.pdf"}), QStringList());
    }
};

VELLOX_TEST(EngineWritingTest)
#include "test_engine_writing.moc"

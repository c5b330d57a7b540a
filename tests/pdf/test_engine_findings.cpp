// What the engine finds in a file, as values: nothing for what no reader
// shows otherwise, a repair kept where readers may read it otherwise, a
// refusal that says what it found.

#include "test_case.h"

#include "hostile_pdfs.h"
#include "pdf/pdf_engine.h"

#include <QDir>

namespace {

// Keeps what the engine finds and goes on.
class FindingEngine : public PdfEngine
{
public:
    struct Report
    {
        PdfFinding found;
        int type = 0;
        QString message;
    };
    QList<Report> reports;

    int Error(int, const QString& message, int type) override
    {
        reports.append({GetErrorFinding(), type, message});
        return 0;
    }

    QString told() const
    {
        QStringList all;
        for (const Report& r : reports)
            all << r.message;
        return all.join(QLatin1Char('\n'));
    }

    // Stamps every page of `src` with a small text into `out`.
    bool stamp(const QString& src, const QString& out)
    {
        if (!CreateNewPDF(out))
            return false;
        OpenImportFile(src, 0, QString());
        const int n = ImportPDFFile(1, 1.0, 1.0);
        CloseImportFile();
        if (n < 0)
            return false;
        if (GetAnnotCount() > 0 && !FlattenAnnots(0))
            return false;
        for (int i = 1; i <= n; ++i) {
            if (!EditPage(i))
                return false;
            SetFont(QStringLiteral("DejaVu Sans"), 0, 10);
            WriteAngleText(QStringLiteral("STAMP%1").arg(i), 0, 20, 20);
            if (!EndPage())
                return false;
        }
        return CloseFile();
    }
};

}  // namespace

class TestEngineFindings : public PlainTestCase
{
    Q_OBJECT
private slots:
    // What QPDF notes in files readers open without a word is no finding.
    void readersOpenGiveNoFinding_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"plain", "after the end", "merged", "no size", "procset twice", "title twice",
                                 "long xref"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void readersOpenGiveNoFinding()
    {
        QFETCH(QString, kind);
        const QString src = tempPath(QStringLiteral("src.pdf"));
        const QString out = tempPath(QStringLiteral("out.pdf"));
        QVERIFY(hostile_pdfs::readersOpen(src, 2, kind));
        FindingEngine e;
        QVERIFY2(e.stamp(src, out), qPrintable(e.told()));
        QVERIFY2(e.reports.isEmpty(), qPrintable(e.told()));
        QCOMPARE(vellox_test::pdfPageCount(out), 2);
        QVERIFY(vellox_test::pdfText(out, 2).contains(QStringLiteral("STAMP2")));
    }

    // A trailer without /Size whose table is not what the file's objects
    // give (an offset off by one): the table QPDF rebuilds may not be the
    // one readers read, and the repair is kept and told.
    void rebuiltTableOtherThanTheFilesIsTold()
    {
        const QString src = tempPath(QStringLiteral("src.pdf"));
        QVERIFY(hostile_pdfs::readersOpen(src, 2, QStringLiteral("no size")));
        QByteArray bytes = vellox_test::readFile(src);
        // The entry of object 1: its offset one byte further.
        const qsizetype table = bytes.lastIndexOf("\nxref\n");
        const qsizetype entry = bytes.indexOf('\n', bytes.indexOf('\n', table + 6) + 1) + 1 + 20;
        QVERIFY(table > 0 && bytes.mid(entry + 10, 9) == " 00000 n ");
        const qint64 offset = bytes.mid(entry, 10).toLongLong() + 1;
        bytes.replace(entry, 10, QByteArray::number(offset).rightJustified(10, '0'));
        QVERIFY(vellox_test::writeFile(src, bytes));
        FindingEngine e;
        QVERIFY2(e.stamp(src, tempPath(QStringLiteral("out.pdf"))), qPrintable(e.told()));
        QVERIFY(!e.reports.isEmpty());
        QCOMPARE(int(e.reports.first().found.kind), int(PdfFinding::TableRebuilt));
        QCOMPARE(int(e.reports.first().found.outcome), int(PdfFinding::Kept));
        QVERIFY(e.reports.first().type & PdfEngine::kWarning);
    }

    // A page tree that loops is refused as such, once, as a finding of the
    // file: not as a failure of the library.
    void pageTreeLoopRefused()
    {
        const QString src = tempPath(QStringLiteral("src.pdf"));
        QVERIFY(hostile_pdfs::pageTreeLoop(src, 2));
        FindingEngine e;
        QVERIFY(!e.stamp(src, tempPath(QStringLiteral("out.pdf"))));
        QVERIFY(!e.reports.isEmpty());
        const FindingEngine::Report& first = e.reports.first();
        QCOMPARE(int(first.found.kind), int(PdfFinding::PageTreeLoop));
        QVERIFY(!(first.type & PdfEngine::kWarning));
        QVERIFY(first.type & PdfEngine::kTypeFile);
        QCOMPARE(QDir(tempPath(QString())).entryList({QStringLiteral("out*")}), QStringList());
    }

    // Bytes after the end of a document with a cross-reference table are
    // left out as well, and a file whose end cannot be found is refused
    // for what was found.
    void endOfTheDocument_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("found");
        QTest::newRow("a page after a table") << QByteArray() << int(PdfFinding::None);
        QTest::newRow("no table") << QByteArray("%PDF-1.4\nnot a PDF body\n") << int(PdfFinding::NoTable);
    }
    void endOfTheDocument()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, found);
        const QString src = tempPath(QStringLiteral("src.pdf"));
        if (bytes.isEmpty()) {
            QVERIFY(hostile_pdfs::readersOpen(src, 2, QStringLiteral("plain")));
            bytes = vellox_test::readFile(src) + "<html>" + QByteArray(3000, ' ') + "</html>\n";
        }
        QVERIFY(vellox_test::writeFile(src, bytes));
        FindingEngine e;
        const bool stamped = e.stamp(src, tempPath(QStringLiteral("out.pdf")));
        QCOMPARE(stamped, found == PdfFinding::None);
        QCOMPARE(int(e.reports.value(0).found.kind), found);
    }
};

VELLOX_TEST(TestEngineFindings)
#include "test_engine_findings.moc"

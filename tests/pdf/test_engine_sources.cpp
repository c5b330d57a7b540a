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

// Opening a source and the verdict on it: bytes before the header, encryption,
// files that are no PDF, a source changed during the run, page trees that list
// what is not a page, damaged page counts, damage that could be repaired.
class EngineSourcesTest : public PlainTestCase
{
    Q_OBJECT
private slots:
    // A few bytes before the header, as files handed out by web services or
    // saved from mail often have (a byte-order mark, a line end, a header
    // line): readers find the header in the first 1,024 bytes and count the
    // file's offsets from it. The file is stamped as it would be without
    // them, with no word of damage, whatever its layout: a cross-reference
    // table with stream lengths given in place or as objects of their own,
    // or cross-reference and object streams.
    void bytesBeforeTheHeader_data()
    {
        QTest::addColumn<QByteArray>("junk");
        QTest::addColumn<QStringList>("layout");  // qpdf's options
        const QList<std::pair<const char*, QByteArray>> junks{
            {"byte-order mark", "\xEF\xBB\xBF"},
            {"line end", "\n"},
            {"mail header", "Content-Type: application/pdf\r\n\r\n"},
        };
        const QList<std::pair<const char*, QStringList>> layouts{
            {"table", {"--object-streams=disable"}},
            {"lengths as objects", {"--qdf", "--object-streams=disable", "--compress-streams=y"}},
            {"object streams", {"--object-streams=generate"}},
        };
        for (const auto& [junkName, junk] : junks)
            for (const auto& [layoutName, layout] : layouts)
                QTest::addRow("%s, %s", junkName, layoutName) << junk << layout;
    }
    void bytesBeforeTheHeader()
    {
        QFETCH(QByteArray, junk);
        QFETCH(QStringList, layout);
        PageSetup setup;
        setup.extraContent = "q 0 0 1 rg 300 300 50 50 re f Q";
        const QString made = tempPath("made.pdf");
        QVERIFY(makePdf(made, 2, setup));
        const QString laidOut = tempPath("laid-out.pdf");
        QVERIFY(qpdfTool(layout + QStringList{made, laidOut}));
        const QString src = tempPath("src.pdf");
        QVERIFY(vellox_test::writeFile(src, junk + vellox_test::readFile(laidOut)));

        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY2(stampFile(e, src, out, drawSmallStamp), qPrintable(e.GetErrorMessage()));
        QVERIFY2(e.reports.isEmpty(), qPrintable(e.reports.value(0).message));
        QCOMPARE(vellox_test::pdfPageCount(out), 2);
        for (int page = 1; page <= 2; ++page) {
            const QString text = vellox_test::pdfText(out, page);
            QVERIFY2(text.contains(QString("Sample page %1").arg(page)) && text.contains(QString("STAMP%1").arg(page)),
                     qPrintable(text));
            const QImage before = render(laidOut, page);
            const QString changed = changedOutside(before, render(out, page), QRect(0, before.height() - 110, 210, 110));
            QVERIFY2(changed.isEmpty(), qPrintable(changed));
        }
    }

    // Sources encrypted with an empty user password are stamped, and the
    // output is not encrypted.
    void encryptedSources_data()
    {
        QTest::addColumn<QStringList>("encrypt");
        QTest::newRow("AES-256") << QStringList{"256", "--"};
        QTest::newRow("AES-128") << QStringList{"128", "--use-aes=y", "--"};
        QTest::newRow("RC4-128") << QStringList{"128", "--use-aes=n", "--"};
        QTest::newRow("RC4-40") << QStringList{"40", "--"};
    }
    void encryptedSources()
    {
        QFETCH(QStringList, encrypt);
        const QString plain = tempPath("plain.pdf");
        QVERIFY(makePdf(plain, 2));
        const QString src = tempPath("src.pdf");
        QVERIFY(qpdfTool(QStringList{"--allow-weak-crypto", "--encrypt", "", "owner"} + encrypt + QStringList{plain, src}));
        QCOMPARE(pdfinfoValue(src, "Encrypted").left(3), QString("yes"));
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY(stampFile(e, src, out, drawSmallStamp));
        QVERIFY2(e.reports.isEmpty(), qPrintable(e.reports.value(0).message));
        QCOMPARE(pdfinfoValue(out, "Encrypted"), QString("no"));
        const QString text = vellox_test::pdfText(out, 2);
        QVERIFY(text.contains("STAMP2"));
        QVERIFY(text.contains("Sample page 2"));
    }

    // Bad sources give a clear error through Error and leave no output.
    void badSources_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("found");  // -1: any kind but none
        QTest::newRow("user password") << "password" << int(PdfEngine::kErrPassword) << int(PdfFinding::Password);
        QTest::newRow("truncated") << "truncated" << -999 << -1;
        QTest::newRow("garbage") << "garbage" << int(PdfEngine::kErrDamaged) << int(PdfFinding::NoTable);
        QTest::newRow("empty file") << "empty" << int(PdfEngine::kErrOpenFailed) << int(PdfFinding::EmptyFile);
        QTest::newRow("no pages") << "nopages" << int(PdfEngine::kErrNoPages) << int(PdfFinding::NoPages);
        QTest::newRow("missing") << "missing" << int(PdfEngine::kErrOpenFailed) << int(PdfFinding::FileMissing);
        QTest::newRow("page tree nested beyond reason") << "deep" << int(PdfEngine::kErrDamaged)
                                                        << int(PdfFinding::PageTreeTooDeep);
        QTest::newRow("one page listed thousands of times") << "repeated" << int(PdfEngine::kErrDamaged)
                                                            << int(PdfFinding::PagesRepeated);
    }
    void badSources()
    {
        QFETCH(QString, kind);
        QFETCH(int, code);
        QFETCH(int, found);
        const QString srcDir = tempPath("in");
        QVERIFY(QDir().mkpath(srcDir));
        const QString src = srcDir + "/src.pdf";
        const QString plain = tempPath("plain.pdf");
        QVERIFY(makePdf(plain, 6));
        if (kind == "password") {
            QVERIFY(qpdfTool({"--encrypt", "user", "owner", "256", "--", plain, src}));
        } else if (kind == "truncated") {
            QFile f(plain);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray all = f.readAll();
            QFile t(src);
            QVERIFY(t.open(QIODevice::WriteOnly));
            t.write(all.left(all.size() / 5));
        } else if (kind == "garbage") {
            QFile t(src);
            QVERIFY(t.open(QIODevice::WriteOnly));
            for (int i = 0; i < 2000; ++i)
                t.write(QByteArray::number(i * 7919 % 10007, 36));
        } else if (kind == "empty") {
            QFile t(src);
            QVERIFY(t.open(QIODevice::WriteOnly));
        } else if (kind == "deep") {
            // One page under a chain of page-tree nodes deep enough to exhaust
            // the stack of a recursive walk.
            QPDF pdf;
            pdf.emptyPDF();
            QPDFObjectHandle node = pdf.makeIndirectObject(QPDFObjectHandle::parse(
                "<< /Type /Page /MediaBox [0 0 612 792] /Resources << >> >>"));
            for (int level = 0; level < 60000; ++level) {
                QPDFObjectHandle parent = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Pages /Count 1 >>"));
                parent.replaceKey("/Kids", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{node}));
                node = parent;
            }
            pdf.getRoot().replaceKey("/Pages", node);
            const QByteArray name = QFile::encodeName(src);
            QPDFWriter w(pdf, name.constData());
            w.write();
        } else if (kind == "repeated") {
            QPDF pdf;
            pdf.emptyPDF();
            QPDFObjectHandle root = pdf.getRoot().getKey("/Pages");
            QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::parse(
                "<< /Type /Page /MediaBox [0 0 612 792] /Resources << >> >>"));
            page.replaceKey("/Parent", root);
            root.replaceKey("/Kids", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>(20000, page)));
            root.replaceKey("/Count", QPDFObjectHandle::newInteger(20000));
            const QByteArray name = QFile::encodeName(src);
            QPDFWriter w(pdf, name.constData());
            w.write();
        } else if (kind == "nopages") {
            QPDF pdf;
            pdf.emptyPDF();
            // The writer keeps the name it is given until it is done.
            const QByteArray name = QFile::encodeName(src);
            QPDFWriter w(pdf, name.constData());
            w.write();
        }
        const QString outDir = tempPath("out");
        QVERIFY(QDir().mkpath(outDir));
        const QString out = outDir + "/out.pdf";
        {
            RecordingEngine e;
            QVERIFY(!stampFile(e, src, out, drawSmallStamp));
            QVERIFY(!e.reports.isEmpty());
            const RecordingEngine::Report last = e.reports.last();
            QVERIFY2(!(last.type & PdfEngine::kWarning), qPrintable(last.message));
            if (code != -999)
                QCOMPARE(last.code, code);
            if (found >= 0)
                QCOMPARE(int(last.found.kind), found);
            else
                QVERIFY(last.found.kind != PdfFinding::None);
            QCOMPARE(e.GetErrorMessage(), last.message);
        }
        QCOMPARE(otherFiles(outDir, {}), QStringList());
        QCOMPARE(otherFiles(srcDir, {"src.pdf"}), QStringList());
    }

    // A source written over or replaced while the run works on it gives no
    // copy: the copy would mix the two files. The change is made when the
    // output is about to be written, the last moment it can happen.
    void sourceChangedDuringTheRun_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("4 KB written over in place") << "inPlace";
        QTest::newRow("another document written into it") << "overwritten";
        QTest::newRow("another file renamed over it") << "replaced";
    }
    void sourceChangedDuringTheRun()
    {
        QFETCH(QString, change);
        const QString src = tempPath("src.pdf");
        const QString other = tempPath("other.pdf");
        QVERIFY(makePdf(src, 3));
        QVERIFY(makePdf(other, 5, PageSetup(), "Other document"));
        PdfEngine::beforeWriting = [&] {
            // Past the clock's step, so that the file's times move.
            QTest::qSleep(20);
            QByteArray bytes = vellox_test::readFile(src);
            if (change == "inPlace") {
                QFile f(src);
                QVERIFY(f.open(QIODevice::ReadWrite));
                QVERIFY(f.seek(bytes.size() / 3));
                QVERIFY(f.write(QByteArray(4096, ' ')) == 4096);
            } else if (change == "overwritten") {
                QFile f(src);
                QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write(vellox_test::readFile(other));
            } else {
                QVERIFY(QFile::copy(other, src + ".new"));
                QVERIFY(::rename(QFile::encodeName(src + ".new").constData(), QFile::encodeName(src).constData()) == 0);
            }
        };
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        const bool written = stampFile(e, src, out, drawSmallStamp);
        PdfEngine::beforeWriting = nullptr;
        QVERIFY(!written);
        QVERIFY(!e.reports.isEmpty());
        QCOMPARE(int(e.GetErrorFinding().kind), int(PdfFinding::SourceChanged));
        QCOMPARE(otherFiles(tempDir(), {"src.pdf", "other.pdf"}), QStringList());
    }

    // Entries of the page tree that are not pages are left out, with a
    // warning: every real page is there and takes its stamp, numbered as
    // readers number them.
    void pageTreeEntriesThatAreNotPages_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("null") << "null";
        QTest::newRow("a name") << "name";
        QTest::newRow("a missing object") << "missing";
        QTest::newRow("an object holding null") << "null object";
    }
    void pageTreeEntriesThatAreNotPages()
    {
        QFETCH(QString, kind);
        const QString src = tempPath("src.pdf");
        QVERIFY(hostile_pdfs::badKid(src, kind));
        // Poppler passes an entry naming an object by: its first page is
        // the first real one.
        if (kind == "missing" || kind == "null object")
            QVERIFY(vellox_test::pdfText(src, 1).contains("Body 1"));
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY2(stampFile(e, src, out, drawSmallStamp), qPrintable(e.GetErrorMessage()));
        QVERIFY(e.hasWarning());
        QVERIFY(everyPageKeptAndStamped(out, 2));
    }

    // A page that also lists /Kids (a dictionary, or the page tree's root)
    // is a page to poppler, and stays one in the copy, in its place: the
    // copy shows as many pages as the source, each stamped.
    void pageThatListsKids_data()
    {
        QTest::addColumn<bool>("node");
        QTest::newRow("a dictionary") << false;
        QTest::newRow("the root node") << true;
    }
    void pageThatListsKids()
    {
        QFETCH(bool, node);
        const QString src = tempPath("src.pdf");
        QVERIFY(hostile_pdfs::pageWithKids(src, 3, 2, node));
        QCOMPARE(vellox_test::pdfPageCount(src), 3);
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY2(stampFile(e, src, out, drawSmallStamp), qPrintable(e.GetErrorMessage()));
        QVERIFY(everyPageKeptAndStamped(out, 3));
    }

    // A page whose dictionary the file holds but that cannot be read, or
    // only as QPDF rebuilt it, is still a page to readers, which make their
    // own of it: the file is refused, naming the page, rather than stamped
    // with that page missing (the later ones moved up) or as QPDF took it.
    void unreadablePageDictionary_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("a stray (") << "stray";
        QTest::newRow("a key without its value, which QPDF gives null") << "valueless";
        QTest::newRow("a stream where the page stands") << "stream";
    }
    void unreadablePageDictionary()
    {
        QFETCH(QString, damage);
        const QString src = tempPath("src.pdf");
        QVERIFY(damage == "stream" ? hostile_pdfs::streamInPlaceOfPage(src, 11, 5)
                                   : hostile_pdfs::unreadablePage(src, 11, 5, damage == "valueless"));
        QCOMPARE(vellox_test::pdfPageCount(src), 11);
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY(!stampFile(e, src, out, drawSmallStamp));
        QVERIFY(e.hasError(PdfEngine::kErrDamaged));
        QCOMPARE(int(e.GetErrorFinding().kind), int(PdfFinding::PageUnreadable));
        QCOMPARE(e.GetErrorFinding().page, 5);
        QCOMPARE(otherFiles(tempDir(), {"src.pdf"}), QStringList());
    }

    // A page count that is not a number, or a wrong one, is not copied: the
    // copy's page tree counts the pages it holds. (A count below the pages
    // the tree lists, which readers take each their own way, refuses the
    // file: see WhatReadersShowTest.)
    void damagedPageCount_data()
    {
        QTest::addColumn<QByteArray>("count");
        QTest::addColumn<int>("shown");
        QTest::newRow("a string") << QByteArray("(three)") << 3;
        QTest::newRow("too many") << QByteArray("40") << 3;
        QTest::newRow("negative") << QByteArray("-3") << 3;
    }
    void damagedPageCount()
    {
        QFETCH(QByteArray, count);
        QFETCH(int, shown);
        const QString src = tempPath("src.pdf");
        QVERIFY(hostile_pdfs::badCount(src, 3, count));
        if (shown < 3)
            QCOMPARE(vellox_test::pdfPageCount(src), shown);
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY2(stampFile(e, src, out, drawSmallStamp), qPrintable(e.GetErrorMessage()));
        QVERIFY(everyPageKeptAndStamped(out, shown));
    }

    // A page tree that lists the document catalog as a page: the catalog
    // is no page, and QPDF would make it one. The file is refused.
    void catalogListedAsAPage()
    {
        const QString src = tempPath("src.pdf");
        QVERIFY(vellox_test::writeFile(
            src, rawPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 1 0 R] /Count 2 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R >>",
                         rawStream("0 0 1 rg 40 440 8 8 re f")})));
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY(!stampFile(e, src, out, drawSmallStamp));
        QVERIFY(e.hasError(PdfEngine::kErrDamaged));
        QCOMPARE(int(e.GetErrorFinding().kind), int(PdfFinding::CatalogAsPage));
        QCOMPARE(e.GetErrorFinding().page, 2);
        QCOMPARE(otherFiles(tempDir(), {"src.pdf"}), QStringList());
    }

    // Damage that could be repaired is a warning: going on stamps the file,
    // stopping leaves no output.
    void repairedDamage()
    {
        const QString good = tempPath("good.pdf");
        QVERIFY(makePdf(good, 2));
        QFile f(good);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        f.close();
        const qsizetype at = bytes.lastIndexOf("startxref");
        QVERIFY(at > 0);
        bytes = bytes.left(at) + "startxref\n12345\n%%EOF\n";  // wrong cross-reference offset
        const QString src = tempPath("damaged.pdf");
        QFile d(src);
        QVERIFY(d.open(QIODevice::WriteOnly));
        d.write(bytes);
        d.close();

        const QString out = tempPath("out.pdf");
        RecordingEngine goOn;
        QVERIFY(stampFile(goOn, src, out, drawSmallStamp));
        QVERIFY(goOn.hasWarning());
        QVERIFY(goOn.reports.first().type & PdfEngine::kWarning);
        // The warning names the file and the part QPDF repaired; QPDF's own
        // "file is damaged" note is not repeated in it.
        QCOMPARE(int(goOn.reports.first().found.kind), int(PdfFinding::TableRebuilt));
        QCOMPARE(int(goOn.reports.first().found.outcome), int(PdfFinding::Kept));
        QVERIFY(vellox_test::pdfText(out, 2).contains("STAMP2"));

        const QString out2 = tempPath("out2.pdf");
        RecordingEngine stop;
        stop.answer = -1;
        QVERIFY(!stampFile(stop, src, out2, drawSmallStamp));
        QCOMPARE(stop.reports.size(), 1);
        QVERIFY(!QFile::exists(out2));
    }
};

VELLOX_TEST(EngineSourcesTest)
#include "test_engine_sources.moc"

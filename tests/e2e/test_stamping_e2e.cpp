// Whole stamping runs on an offscreen main window: files dropped or listed,
// stamped into the destination folder, and the results read back with poppler.

#include "shared/globals.h"
#include "shared/translation.h"
#include "dialogs/list_to_stamp.h"
#include "hostile_pdfs.h"
#include "main_window_case.h"
#include "pdf/pdf_engine.h"

#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QTreeWidget>
#include <sys/stat.h>

namespace {

QByteArray digest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The words of a page as poppler reads them.
QStringList words(const QString& pdf, int page)
{
    return vellox_test::pdfText(pdf, page).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

List_to_stamp* openList()
{
    return vellox_test::openLists().value(0);
}

}  // namespace

class TestStampingE2E : public MainWindowCase
{
    Q_OBJECT

    QString out;  // the destination folder

    QString source(const QString& name, int pages)
    {
        const QString folder = tempPath(QStringLiteral("in"));
        QDir().mkpath(folder);
        const QString path = folder + QLatin1Char('/') + name;
        if (!QFileInfo::exists(path))
            vellox_test::makeSamplePdf(path, pages, QStringLiteral("Body"));
        return path;
    }
    QString damaged(const QString& name)
    {
        const QString path = source(name, 1);
        vellox_test::writeFile(path, "%PDF-1.4\nthis is not a PDF body at all\n");
        return path;
    }
    // A PDF whose cross-reference offset is wrong: readable once repaired,
    // with a warning.
    QString repairable(const QString& name)
    {
        const QString path = source(name, 2);
        QByteArray data = vellox_test::readFile(path);
        const qsizetype at = data.lastIndexOf("startxref");
        data = data.left(at) + "startxref\n7\n%%EOF\n";
        vellox_test::writeFile(path, data);
        return path;
    }
    void drop(const QStringList& paths)
    {
        DragItem item(paths);
        w->Event_DropObject(item);
    }
    QStringList outputs() const
    {
        return QDir(out).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }
    // The number the block stamp shows on a page: the page's words less the
    // page's own text "Body <n>".
    QString stampOn(const QString& pdf, int page)
    {
        QStringList ws = words(pdf, page);
        const qsizetype body = ws.indexOf(QStringLiteral("Body"));
        if (body >= 0)
            ws.remove(body, std::min<qsizetype>(2, ws.size() - body));
        return ws.join(QLatin1Char(' '));
    }

    void beforeWindow() override
    {
        out = tempPath(QStringLiteral("out"));
        QDir().mkpath(out);
        Globals::dest_folder = out;
        Globals::composedName = QStringLiteral("Piece  #x - #f");
        Globals::separName = QStringLiteral(" - ");
    }

private slots:
    void cleanup()
    {
        Translation::removeTables();
        MainWindowCase::cleanup();
    }

    void init()
    {
        MainWindowCase::init();
        w->updateUI();
        w->TextField7->setText(Globals::separName);
        w->DataTF[0]->setText(QStringLiteral("1"));
        for (int i = 1; i < 7; ++i)
            w->DataTF[size_t(i)]->clear();
        w->SizeTF[0]->setText(QStringLiteral("20"));
    }

    void oneDroppedFile()
    {
        const QString src = source(QStringLiteral("Contract.pdf"), 2);
        const QByteArray before = digest(src);
        w->DataTF[0]->setText(QStringLiteral("12"));
        drop({src});

        const QString made = out + QStringLiteral("/Piece  12 - Contract.pdf");
        QCOMPARE(outputs(), QStringList{QStringLiteral("Piece  12 - Contract.pdf")});
        QCOMPARE(vellox_test::pdfPageCount(made), 2);
        QCOMPARE(stampOn(made, 1), QStringLiteral("12"));
        QCOMPARE(stampOn(made, 2), QString());  // only page 1 without a page choice
        QCOMPARE(w->DataTF[0]->text(), QStringLiteral("13"));
        QCOMPARE(w->Label10->text(), Translation::dc_msg_pdfFilesCreated() + QStringLiteral("\nPiece  12 - Contract.pdf"));
        QCOMPARE(Globals::list_pieces, QStringLiteral("Piece  12 - Contract\n"));
        QCOMPARE(desk.texts("openFile"), QStringList{made});
        QCOMPARE(digest(src), before);
        QVERIFY(desk.texts("message").isEmpty());
    }

    // With no application set to open PDF files, the first stamped file of
    // the session is named in a message that says so; later ones are not.
    void noPdfApplicationIsToldOnce()
    {
        desk.fileOpens = false;
        const QString first = source(QStringLiteral("Lease.pdf"), 1);
        const QString second = source(QStringLiteral("Deed.pdf"), 2);
        desk.expect(ScriptedDesktop::Message);
        drop({first});
        drop({second});

        QCOMPARE(desk.count("openFile"), 2);
        const QStringList messages = desk.texts("message");
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(QStringLiteral("No application is set to open PDF files")),
                 qPrintable(messages.first()));
        QVERIFY(messages.first().contains(QStringLiteral("\"Piece  1 - Lease.pdf\"")));
        for (const ScriptedDesktop::Call& call : std::as_const(desk.calls)) {
            if (call.kind == QLatin1String("message"))
                QCOMPARE(call.explanation, QDir::toNativeSeparators(out + QStringLiteral("/Piece  1 - Lease.pdf")));
        }
        QCOMPARE(vellox_test::pdfPageCount(out + QStringLiteral("/Piece  1 - Lease.pdf")), 1);
        QCOMPARE(vellox_test::pdfPageCount(out + QStringLiteral("/Piece  2 - Deed.pdf")), 2);
    }

    void allPagesIncrementing()
    {
        Globals::fl_display_stampedPDF = false;
        const QString src = source(QStringLiteral("name.pdf"), 3);
        w->CB_all_pages->setChecked(true);
        w->CB_increment->setChecked(true);
        w->DataTF[0]->setText(QStringLiteral("7"));
        drop({src});

        const QString made = out + QStringLiteral("/Piece  7 to 9 - name.pdf");
        QCOMPARE(outputs(), QStringList{QFileInfo(made).fileName()});
        QCOMPARE(stampOn(made, 1), QStringLiteral("7"));
        QCOMPARE(stampOn(made, 2), QStringLiteral("8"));
        QCOMPARE(stampOn(made, 3), QStringLiteral("9"));
        QCOMPARE(w->DataTF[0]->text(), QStringLiteral("10"));
        QVERIFY(w->Label10->text().endsWith(QStringLiteral("\nPiece  7 to 9 - name.pdf")));

        // The same run again: the range name is taken; keeping both gives the
        // new file a suffix and leaves the earlier one as it was.
        const QByteArray first = digest(made);
        w->DataTF[0]->setText(QStringLiteral("7"));
        desk.expect(ScriptedDesktop::NameTaken, int(Desktop::KeepBoth));
        drop({src});
        QCOMPARE(outputs(), (QStringList{"Piece  7 to 9 - name (2).pdf", "Piece  7 to 9 - name.pdf"}));
        QCOMPARE(digest(made), first);
        QVERIFY(desk.texts("nameTaken").value(0).contains(QStringLiteral("\"Piece  7 to 9 - name.pdf\"")));
        QVERIFY(w->Label10->text().endsWith(QStringLiteral("name (2).pdf")));
    }

    void composedNumberAutomatic()
    {
        Globals::fl_display_stampedPDF = false;
        Globals::option_Inc = 1;
        const QString src = source(QStringLiteral("name.pdf"), 3);
        w->CB_all_pages->setChecked(true);
        w->CB_increment->setChecked(true);
        w->DataTF[0]->setText(QStringLiteral("2.a"));
        drop({src});

        const QString made = out + QStringLiteral("/Piece  2 - name.pdf");
        QCOMPARE(outputs(), QStringList{QFileInfo(made).fileName()});
        QCOMPARE(stampOn(made, 1), QStringLiteral("2.a"));
        QCOMPARE(stampOn(made, 2), QStringLiteral("2.b"));
        QCOMPARE(stampOn(made, 3), QStringLiteral("2.c"));
        QCOMPARE(w->DataTF[0]->text(), QStringLiteral("3.a"));
    }

    void pageListOutOfOrder()
    {
        Globals::fl_display_stampedPDF = false;
        const QString src = source(QStringLiteral("six.pdf"), 6);
        w->CB_que_pages->setChecked(true);
        w->TextField1->setText(QStringLiteral("5-2"));
        w->DataTF[0]->setText(QStringLiteral("4"));
        drop({src});

        const QString made = out + QStringLiteral("/Piece  4 to 5 - six.pdf");
        QCOMPARE(outputs(), QStringList{QFileInfo(made).fileName()});
        QCOMPARE(stampOn(made, 2), QStringLiteral("4"));
        QCOMPARE(stampOn(made, 5), QStringLiteral("5"));
        for (int page : {1, 3, 4, 6})
            QCOMPARE(stampOn(made, page), QString());
        QCOMPARE(w->DataTF[0]->text(), QStringLiteral("6"));
    }

    void splitIntoPieces()
    {
        const QString src = source(QStringLiteral("ten.pdf"), 10);
        w->CB_que_pages->setChecked(true);
        w->TextField1->setText(QStringLiteral("1-4-8#d"));
        w->DataTF[0]->setText(QStringLiteral("12"));
        drop({src});

        QCOMPARE(w->TextField1->text(), QStringLiteral("1-4-8"));
        const QStringList made = outputs();
        QCOMPARE(made.size(), 2);
        // The stamped file stays whole, under its written name, not opened.
        QVERIFY(made.contains(QStringLiteral("Piece  12 - ten.pdf")));
        const QString folderName = made.at(made.at(0).startsWith(QStringLiteral("Pieces ")) ? 0 : 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^Pieces 12-13-14_\\d{4}(-\\d{1,2}){5}$")).match(folderName).hasMatch(),
                 qPrintable(folderName));
        const QDir pieces(out + QLatin1Char('/') + folderName);
        QCOMPARE(pieces.entryList(QDir::Files, QDir::Name),
                 (QStringList{"Piece 12.pdf", "Piece 13.pdf", "Piece 14.pdf"}));
        QCOMPARE(vellox_test::pdfPageCount(pieces.filePath("Piece 12.pdf")), 3);
        QCOMPARE(vellox_test::pdfPageCount(pieces.filePath("Piece 13.pdf")), 4);
        QCOMPARE(vellox_test::pdfPageCount(pieces.filePath("Piece 14.pdf")), 3);
        QCOMPARE(stampOn(pieces.filePath("Piece 13.pdf"), 1), QStringLiteral("13"));
        QVERIFY(words(pieces.filePath("Piece 13.pdf"), 4).contains(QStringLiteral("7")));  // "Body 7"
        // Each piece is opened, the stamped file is not; the list names the whole file.
        QCOMPARE(desk.count("openFile"), 3);
        QCOMPARE(Globals::list_pieces, QStringLiteral("Piece  12 - ten\n"));
        QCOMPARE(w->DataTF[0]->text(), QStringLiteral("15"));
    }

    // Two different sources stamped with the same number into one folder: the
    // second run never replaces the first one's exhibit unless the user says so.
    void sameNumberTwice_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("keep both") << int(Desktop::KeepBoth);
        QTest::newRow("replace") << int(Desktop::Replace);
        QTest::newRow("cancel") << int(Desktop::CancelFile);
    }
    void sameNumberTwice()
    {
        QFETCH(int, answer);
        Globals::fl_display_stampedPDF = false;
        w->TextField2->setText(QStringLiteral("Piece #x"));
        const QString one = source(QStringLiteral("one.pdf"), 1);
        const QString three = source(QStringLiteral("three.pdf"), 3);
        const QString other = tempPath(QStringLiteral("in/other.pdf"));
        QVERIFY(vellox_test::makeSamplePdf(other, 2, QStringLiteral("Other")));
        w->DataTF[0]->setText(QStringLiteral("7"));
        drop({one});
        const QString first = out + QStringLiteral("/Piece 7.pdf");
        const QByteArray firstBytes = digest(first);

        // Written under its own name until its range name is known: the first
        // exhibit is not touched, and nothing is asked.
        w->CB_all_pages->setChecked(true);
        w->CB_increment->setChecked(true);
        w->DataTF[0]->setText(QStringLiteral("7"));
        drop({three});
        QCOMPARE(outputs(), (QStringList{"Piece 7 to 9.pdf", "Piece 7.pdf"}));
        QCOMPARE(digest(first), firstBytes);
        QCOMPARE(stampOn(out + QStringLiteral("/Piece 7 to 9.pdf"), 3), QStringLiteral("9"));

        // The number typed again for another source: the name is taken.
        w->CB_all_pages->setChecked(false);
        w->DataTF[0]->setText(QStringLiteral("7"));
        const QString label = w->Label10->text();
        const QString list = Globals::list_pieces;
        desk.expect(ScriptedDesktop::NameTaken, answer);
        drop({other});
        QCOMPARE(desk.texts("nameTaken").size(), 1);
        QVERIFY(desk.texts("nameTaken").first().contains(QStringLiteral("\"Piece 7.pdf\"")));
        QVERIFY(desk.calls.last().explanation.contains(QStringLiteral("\"Piece 7 (2).pdf\"")));
        QVERIFY(desk.texts("message").isEmpty());

        if (answer == int(Desktop::KeepBoth)) {
            QCOMPARE(outputs(), (QStringList{"Piece 7 (2).pdf", "Piece 7 to 9.pdf", "Piece 7.pdf"}));
            const QString second = out + QStringLiteral("/Piece 7 (2).pdf");
            QCOMPARE(vellox_test::pdfPageCount(second), 2);
            QVERIFY(words(second, 1).contains(QStringLiteral("Other")));
            QVERIFY(words(second, 1).contains(QStringLiteral("7")));
            QVERIFY(w->Label10->text().endsWith(QStringLiteral("\nPiece 7 (2).pdf")));
        } else if (answer == int(Desktop::Replace)) {
            QCOMPARE(outputs(), (QStringList{"Piece 7 to 9.pdf", "Piece 7.pdf"}));
            QCOMPARE(vellox_test::pdfPageCount(first), 2);
            QVERIFY(words(first, 1).contains(QStringLiteral("Other")));
        } else {
            QCOMPARE(outputs(), (QStringList{"Piece 7 to 9.pdf", "Piece 7.pdf"}));
            QCOMPARE(w->DataTF[0]->text(), QStringLiteral("7"));
            // The message area tells that this file was cancelled.
            QVERIFY(w->Label10->text() != label);
            QVERIFY(w->Label10->text().endsWith(QStringLiteral("\nother.pdf")));
            QCOMPARE(Globals::list_pieces, list);
        }
        if (answer != int(Desktop::Replace)) {
            // The first exhibit is whole.
            QCOMPARE(digest(first), firstBytes);
            QCOMPARE(vellox_test::pdfPageCount(first), 1);
            QCOMPARE(stampOn(first, 1), QStringLiteral("7"));
        }
        if (answer != int(Desktop::CancelFile))
            QCOMPARE(w->DataTF[0]->text(), QStringLiteral("8"));
    }

    // Yesterday's exhibits in the folder and yesterday's numbers typed again
    // for a list of files: the answer may be given once for the rest of it.
    void takenNamesInAList_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("forRest");
        QTest::addColumn<int>("questions");
        QTest::addColumn<QStringList>("made");
        QTest::newRow("keep both, each asked") << int(Desktop::KeepBoth) << false << 3
                                              << QStringList{"Piece 1 (2).pdf", "Piece 2 (2).pdf", "Piece 3 (2).pdf"};
        QTest::newRow("keep both for the rest") << int(Desktop::KeepBoth) << true << 1
                                               << QStringList{"Piece 1 (2).pdf", "Piece 2 (2).pdf", "Piece 3 (2).pdf"};
        QTest::newRow("cancel for the rest") << int(Desktop::CancelFile) << true << 1 << QStringList();
    }
    void takenNamesInAList()
    {
        QFETCH(int, answer);
        QFETCH(bool, forRest);
        QFETCH(int, questions);
        QFETCH(QStringList, made);
        Globals::fl_display_stampedPDF = false;
        w->TextField2->setText(QStringLiteral("Piece #x"));
        QStringList yesterday;
        for (int i = 1; i <= 3; ++i) {
            yesterday << QStringLiteral("Piece %1.pdf").arg(i);
            QVERIFY(vellox_test::writeFile(out + QLatin1Char('/') + yesterday.last(), "yesterday"));
        }
        drop({source(QStringLiteral("a.pdf"), 1), source(QStringLiteral("b.pdf"), 1), source(QStringLiteral("c.pdf"), 1)});
        List_to_stamp* list = openList();
        QVERIFY(list);
        for (int i = 0; i < questions; ++i)
            desk.expect(ScriptedDesktop::NameTaken, QVariantList{answer, forRest});
        list->PushButton2()->click();

        QCOMPARE(desk.count("nameTaken"), questions);
        // The question offers the answer for the rest of the list.
        QVERIFY(!desk.calls.value(0).buttons.endsWith(QLatin1Char('|')));
        QStringList expected = yesterday + made;
        expected.sort();
        QCOMPARE(outputs(), expected);
        for (const QString& name : yesterday)
            QCOMPARE(vellox_test::readFile(out + QLatin1Char('/') + name), QByteArray("yesterday"));
        for (const QString& name : made)
            QCOMPARE(vellox_test::pdfPageCount(out + QLatin1Char('/') + name), 1);
        QCOMPARE(w->DataTF[0]->text(), made.isEmpty() ? QStringLiteral("1") : QStringLiteral("4"));

        // The answer held for that list only.
        w->DataTF[0]->setText(QStringLiteral("1"));
        desk.expect(ScriptedDesktop::NameTaken, int(Desktop::CancelFile));
        drop({source(QStringLiteral("d.pdf"), 1)});
        QCOMPARE(desk.count("nameTaken"), questions + 1);
        QVERIFY(desk.calls.last().buttons.endsWith(QLatin1Char('|')));  // no check box for a single file
    }

    void splitWhenTheNameIsTaken()
    {
        const QString src = source(QStringLiteral("ten.pdf"), 10);
        const QString older = out + QStringLiteral("/Piece  12 - ten.pdf");
        QVERIFY(vellox_test::writeFile(older, "older"));
        w->CB_que_pages->setChecked(true);
        w->TextField1->setText(QStringLiteral("1-4-8#d"));
        w->DataTF[0]->setText(QStringLiteral("12"));
        desk.expect(ScriptedDesktop::NameTaken, int(Desktop::CancelFile));
        drop({src});

        // Cancelled before any piece is made: nothing is left, nothing moves on.
        QCOMPARE(outputs(), QStringList{QFileInfo(older).fileName()});
        QCOMPARE(vellox_test::readFile(older), QByteArray("older"));
        QCOMPARE(w->DataTF[0]->text(), QStringLiteral("12"));
        QCOMPARE(desk.count("openFile"), 0);
    }

    void pageListNamingNoPage_data()
    {
        QTest::addColumn<QString>("pageList");
        QTest::newRow("beyond the last page") << "50";
        QTest::newRow("interval beyond, split") << "12>20#d";
        QTest::newRow("no page number") << "0-x";
    }
    void pageListNamingNoPage()
    {
        QFETCH(QString, pageList);
        Globals::fl_display_stampedPDF = false;
        const QString src = source(QStringLiteral("eleven.pdf"), 11);
        w->CB_que_pages->setChecked(true);
        w->TextField1->setText(pageList);
        w->DataTF[0]->setText(QStringLiteral("700"));
        desk.expect(ScriptedDesktop::Message);
        drop({src});

        const QStringList messages = desk.texts("message");
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(QStringLiteral("\"eleven.pdf\""))
                     && messages.first().contains(QLatin1Char('"') + pageList + QLatin1Char('"')),
                 qPrintable(messages.first()));
        QCOMPARE(outputs(), QStringList());
        QCOMPARE(w->DataTF[0]->text(), QStringLiteral("700"));
        QCOMPARE(w->Label10->text(), QStringLiteral("Not stamped, no pdf file created : \neleven.pdf"));
        QCOMPARE(Globals::list_pieces, QString());
        QCOMPARE(w->TextField1->text(), pageList);
    }

    void pageListNamingNoPageOfOneListedFile()
    {
        Globals::fl_display_stampedPDF = false;
        const QString three = source(QStringLiteral("three.pdf"), 3);
        const QString six = source(QStringLiteral("six.pdf"), 6);
        w->CB_que_pages->setChecked(true);
        w->TextField1->setText(QStringLiteral("5"));
        drop({three, six});
        List_to_stamp* list = openList();
        QVERIFY(list);
        desk.expect(ScriptedDesktop::Message);
        list->PushButton2()->click();

        QVERIFY(desk.texts("message").value(0).contains(QStringLiteral("\"three.pdf\"")));
        // The next file is stamped with the number the first one left alone.
        const QString made = out + QStringLiteral("/Piece  1 to 1 - six.pdf");
        QCOMPARE(outputs(), QStringList{QFileInfo(made).fileName()});
        QCOMPARE(stampOn(made, 5), QStringLiteral("1"));
        QCOMPARE(w->DataTF[0]->text(), QStringLiteral("2"));
        QCOMPARE(Globals::list_pieces, QStringLiteral("Piece  1 to 1 - six\n"));
    }

    void renamingOffWithTheSourceInTheDestination()
    {
        Globals::fl_display_stampedPDF = false;
        // The source lies in the destination folder and the pattern names the
        // output after the source alone.
        Globals::dest_folder = tempPath(QStringLiteral("in"));
        out = Globals::dest_folder;
        const QString src = source(QStringLiteral("Contract.pdf"), 1);
        const QByteArray before = digest(src);
        desk.expect(ScriptedDesktop::Message);  // the caution of the naming box
        w->CB_add->setChecked(false);
        desk.calls.clear();
        w->TextField2->setText(QStringLiteral("#f"));
        drop({src});

        QCOMPARE(digest(src), before);
        QCOMPARE(outputs(), (QStringList{"Contract (2).pdf", "Contract.pdf"}));
        QCOMPARE(stampOn(out + QStringLiteral("/Contract (2).pdf"), 1), QStringLiteral("1"));
        QCOMPARE(stampOn(src, 1), QString());
    }

    void stripOptionFromTheFilesToStampWindow()
    {
        Globals::fl_display_stampedPDF = false;
        const QString a = source(QStringLiteral("01Contract.pdf"), 1);
        const QString b = source(QStringLiteral("02Lease.pdf"), 1);
        drop({a, b});
        List_to_stamp* list = openList();
        QVERIFY(list);
        QCOMPARE(list->files().size(), 2);
        list->CheckBox1()->setChecked(true);
        list->TextField1()->setText(QStringLiteral("2"));
        list->PushButton2()->click();

        QCOMPARE(outputs(), (QStringList{"Piece  1 - Contract.pdf", "Piece  2 - Lease.pdf"}));
        QCOMPARE(Globals::list_pieces, QStringLiteral("Piece  1 - Contract\nPiece  2 - Lease\n"));

        // A single dropped file keeps its whole name even with the option set.
        drop({source(QStringLiteral("03Deed.pdf"), 1)});
        QVERIFY(outputs().contains(QStringLiteral("Piece  3 - 03Deed.pdf")));
    }

    // A strip count longer than the names: each keeps its last character
    // before the extension and its ".pdf", so two sources stay two files.
    void stripCountKeepsTheExtension()
    {
        Globals::fl_display_stampedPDF = false;
        drop({source(QStringLiteral("01Contract.pdf"), 1), source(QStringLiteral("02Lease.pdf"), 1)});
        List_to_stamp* list = openList();
        QVERIFY(list);
        list->CheckBox1()->setChecked(true);
        list->TextField1()->setText(QStringLiteral("99"));
        list->PushButton2()->click();
        QCOMPARE(outputs(), (QStringList{"Piece  1 - t.pdf", "Piece  2 - e.pdf"}));
        QCOMPARE(vellox_test::pdfPageCount(out + QStringLiteral("/Piece  2 - e.pdf")), 1);
        QVERIFY(words(out + QStringLiteral("/Piece  2 - e.pdf"), 1).contains(QStringLiteral("2")));
    }

    void cancelledRunLeavesNothing()
    {
        Globals::fl_display_stampedPDF = false;
        const QString src = repairable(QStringLiteral("r.pdf"));
        // An older file of the output's name stays as it was.
        const QString older = out + QStringLiteral("/Piece  1 - r.pdf");
        QFile f(older);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("older");
        f.close();

        desk.expect(ScriptedDesktop::Caution, int(Desktop::CautionCancel));
        desk.expect(ScriptedDesktop::Message);
        drop({src});

        QCOMPARE(outputs(), QStringList{QStringLiteral("Piece  1 - r.pdf")});
        QCOMPARE(digest(older), QCryptographicHash::hash("older", QCryptographicHash::Sha256));
        QCOMPARE(w->DataTF[0]->text(), QStringLiteral("1"));
        QCOMPARE(w->Label10->text(), QStringLiteral("Stamping stopped, no pdf file created : \nr.pdf"));
        QCOMPARE(Globals::list_pieces, QString());
        QVERIFY(desk.texts("message").first().contains(QStringLiteral("\"r.pdf\"")));

        // Going on past the same warning stamps the repaired file, which
        // replaces the older one when the user says so.
        desk.expect(ScriptedDesktop::Caution, int(Desktop::CautionDefault));
        desk.expect(ScriptedDesktop::NameTaken, int(Desktop::Replace));
        drop({src});
        QCOMPARE(outputs(), QStringList{QStringLiteral("Piece  1 - r.pdf")});
        QCOMPARE(vellox_test::pdfPageCount(older), 2);
        QCOMPARE(w->DataTF[0]->text(), QStringLiteral("2"));
    }

    // A source written over while it is being stamped gives no copy, and
    // the run says so naming the file: the change is made from inside the
    // run, when the copy is about to be written.
    void sourceChangedDuringTheRun()
    {
        Globals::fl_display_stampedPDF = false;
        const QString src = source(QStringLiteral("x.pdf"), 3);
        const QString other = source(QStringLiteral("other.pdf"), 5);
        PdfEngine::beforeWriting = [&] {
            QTest::qSleep(20);  // past the clock's step, so that the file's times move
            vellox_test::writeFile(src, vellox_test::readFile(other));
        };
        w->CB_all_pages->setChecked(true);
        desk.expect(ScriptedDesktop::Message);
        drop({src});
        PdfEngine::beforeWriting = nullptr;

        QCOMPARE(outputs(), QStringList());
        QCOMPARE(desk.texts("message").size(), 1);
        QVERIFY(desk.texts("message").first().contains(QStringLiteral("\"x.pdf\"")));
        // It names the file the copy was to be and its folder, never the
        // run's hidden work file.
        const QString explanation = desk.calls.last().explanation;
        QVERIFY2(explanation.contains(QStringLiteral("\"Piece  1 - x.pdf\""))
                     && explanation.contains(QDir::toNativeSeparators(out)) && !explanation.contains(QStringLiteral(".stamping")),
                 qPrintable(explanation));
        QCOMPARE(w->DataTF[0]->text(), QStringLiteral("1"));
        QCOMPARE(Globals::list_pieces, QString());
    }

    // A page tree that lists an entry that is not a page: the entry is left
    // out (a warning the user goes on past), and the first real page, the
    // one every reader shows first, takes the stamp.
    void pageTreeEntryThatIsNotAPage()
    {
        Globals::fl_display_stampedPDF = false;
        const QString src = tempPath(QStringLiteral("in/x.pdf"));
        QDir().mkpath(tempPath(QStringLiteral("in")));
        QVERIFY(hostile_pdfs::badKid(src, QStringLiteral("missing")));
        w->DataTF[0]->setText(QStringLiteral("7"));
        desk.expect(ScriptedDesktop::Caution, int(Desktop::CautionDefault));
        drop({src});

        const QString made = out + QStringLiteral("/Piece  7 - x.pdf");
        QCOMPARE(outputs(), QStringList{QStringLiteral("Piece  7 - x.pdf")});
        QCOMPARE(vellox_test::pdfPageCount(made), 2);
        QCOMPARE(stampOn(made, 1), QStringLiteral("7"));
        QVERIFY(vellox_test::pdfText(made, 1).contains(QStringLiteral("Body 1")));
        QCOMPARE(stampOn(made, 2), QString());
    }

    // Something other than a file that carries a PDF name is refused as
    // such, not as a file that cannot be found.
    void notARegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder") << "folder";
        QTest::newRow("pipe") << "pipe";
    }
    void notARegularFile()
    {
        QFETCH(QString, kind);
        const QString path = tempPath(QStringLiteral("x.pdf"));
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));
        else
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        desk.expect(ScriptedDesktop::Message);
        drop({path});

        QCOMPARE(desk.texts("message").size(), 1);
        const QString message = desk.texts("message").first();
        QVERIFY2(message.contains(QStringLiteral("\"x.pdf\"")) && message.contains(QStringLiteral("not a regular file")),
                 qPrintable(message));
        QCOMPARE(outputs(), QStringList());
        QCOMPARE(w->DataTF[0]->text(), QStringLiteral("1"));
    }

    // What the engine found, phrased in the run's one message in the
    // user's language; the file's path below it.
    void unreadableSource_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("reason");   // in the run's message
        QTest::addColumn<QString>("message");  // how the run's message begins
        QTest::newRow("damaged") << "damaged" << "en_US" << "Its cross-reference table cannot be found" << "The file";
        QTest::newRow("user password") << "password" << "en_US" << "is protected by a password" << "The file";
        QTest::newRow("no pages") << "empty" << "en_US" << "has no pages" << "The file";
        QTest::newRow("damaged, French") << "damaged" << "fr_FR" << "Sa table des références croisées est introuvable"
                                         << "Le fichier";
        QTest::newRow("user password, French") << "password" << "fr_FR" << "Il est protégé par un mot de passe"
                                               << "Le fichier";
        QTest::newRow("no pages, French") << "empty" << "fr_FR" << "Il n'a aucune page."
                                          << "Le fichier";
    }
    void unreadableSource()
    {
        QFETCH(QString, kind);
        QFETCH(QString, locale);
        QFETCH(QString, reason);
        QFETCH(QString, message);
        Translation::installTables(QLocale(locale));
        Globals::fl_display_stampedPDF = false;
        QString src;
        if (kind == QLatin1String("damaged")) {
            src = damaged(QStringLiteral("x.pdf"));
        } else {
            const QString plain = source(QStringLiteral("plain.pdf"), 2);
            src = tempPath(QStringLiteral("in/x.pdf"));
            const QStringList args = kind == QLatin1String("password")
                ? QStringList{"--encrypt", "secret", "owner", "256", "--", plain, src}
                : QStringList{"--empty", src};
            QCOMPARE(QProcess::execute(QStringLiteral("qpdf"), args), 0);
        }
        // One message, the run's, naming the file, with the engine's reason.
        desk.expect(ScriptedDesktop::Message);
        drop({src});

        QCOMPARE(desk.calls.size(), 1);
        QCOMPARE(desk.texts("message").size(), 1);
        // The file's name quoted as the language quotes it.
        const QString quoted = locale == QStringLiteral("fr_FR") ? QStringLiteral("\u00ab\u00a0x.pdf\u00a0\u00bb")
                                                                 : QStringLiteral("\"x.pdf\"");
        QVERIFY(desk.texts("message").first().contains(quoted));
        QVERIFY2(desk.texts("message").first().startsWith(message), qPrintable(desk.texts("message").first()));
        QVERIFY2(desk.texts("message").first().contains(reason), qPrintable(desk.texts("message").first()));
        QCOMPARE(desk.calls.first().explanation, QDir::toNativeSeparators(src));
        QCOMPARE(outputs(), QStringList());
        QCOMPARE(w->DataTF[0]->text(), QStringLiteral("1"));
        QCOMPARE(Globals::list_pieces, QString());
    }

    void damagedFileAmongThree()
    {
        Globals::fl_display_stampedPDF = false;
        const QString a = source(QStringLiteral("a.pdf"), 1);
        const QString bad = damaged(QStringLiteral("b.pdf"));
        const QString c = source(QStringLiteral("c.pdf"), 2);
        drop({a, bad, c});
        List_to_stamp* list = openList();
        QVERIFY(list);
        // The run names the file, in one message.
        desk.expect(ScriptedDesktop::Message);
        list->PushButton2()->click();

        QCOMPARE(outputs(), (QStringList{"Piece  1 - a.pdf", "Piece  2 - c.pdf"}));
        const QStringList messages = desk.texts("message");
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.first().contains(QStringLiteral("\"b.pdf\"")));
        QCOMPARE(w->DataTF[0]->text(), QStringLiteral("3"));
        QCOMPARE(Globals::list_pieces, QStringLiteral("Piece  1 - a\nPiece  2 - c\n"));
    }
};

VELLOX_TEST(TestStampingE2E)
#include "test_stamping_e2e.moc"

// The checks a stamping run makes before it writes anything: font sizes, the
// source's type, and the choice and test of the output file.

#include "app/globals.h"
#include "app/translation.h"
#include "stamping/output_placing.h"
#include "stamping/run_guard.h"
#include "stamping/run_messages.h"
#include "stamping/stamped_file.h"
#include "main_window_case.h"

#include <QCheckBox>
#include <QLabel>

#include <QDir>
#include <QFile>
#include <QLineEdit>

class TestOutputFile : public MainWindowCase
{
    Q_OBJECT

    QString file(const QString& folder, const QString& name, const QByteArray& data = "x")
    {
        const QString path = folder + QLatin1Char('/') + name;
        vellox_test::writeFile(path, data);
        return path;
    }

private slots:
    void init()
    {
        MainWindowCase::init();
        Globals::composedName = QStringLiteral("Piece  #x - #f");
        Globals::separName = QStringLiteral(" - ");
        Globals::dest_folder = tempPath(QStringLiteral("out"));
        QDir().mkpath(Globals::dest_folder);
    }

    void fontSizes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("lineText");
        QTest::addColumn<QString>("size");
        QTest::addColumn<bool>("refused");
        QTest::newRow("number size 0") << 1 << 0 << "" << "0" << true;
        QTest::newRow("number size negative") << 1 << 0 << "" << "-5" << true;
        QTest::newRow("number size not a number") << 1 << 0 << "" << "abc" << true;
        QTest::newRow("number size endless") << 1 << 0 << "" << "1e999" << true;
        QTest::newRow("line with text, size 0") << 1 << 3 << "Avocats" << "0" << true;
        QTest::newRow("line of blanks, size -1") << 1 << 2 << "  " << "-1" << true;
        QTest::newRow("empty line, size 0") << 1 << 3 << "" << "0" << false;
        QTest::newRow("line 6 of the block stamp") << 1 << 6 << "x" << "0" << true;
        QTest::newRow("line 5 of the circular stamp") << 2 << 5 << "x" << "0" << false;
        QTest::newRow("good size") << 1 << 3 << "x" << "9.5" << false;
    }
    void fontSizes()
    {
        QFETCH(int, kind);
        QFETCH(int, line);
        QFETCH(QString, lineText);
        QFETCH(QString, size);
        QFETCH(bool, refused);
        Globals::type_Plomek = kind;
        for (int i = 0; i < 7; ++i) {
            w->DataTF[size_t(i)]->setText(i ? QString() : QStringLiteral("1"));
            w->SizeTF[size_t(i)]->setText(QStringLiteral("10"));
        }
        w->DataTF[size_t(line)]->setText(lineText.isEmpty() && line == 0 ? QStringLiteral("1") : lineText);
        w->SizeTF[size_t(line)]->setText(size);
        if (refused)
            desk.expect(ScriptedDesktop::Message);
        QCOMPARE(w->taille_nulle(), refused);
        if (refused) {
            QCOMPARE(desk.texts("message"), QStringList{Translation::dc_null_Size()});
            QCOMPARE(w->SizeTF[size_t(line)]->selectedText(), size);
        }
    }

    void outputNames_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("listRun");
        QTest::addColumn<qint64>("strip");
        QTest::addColumn<QString>("name");
        QTest::newRow("pattern") << "Contract.pdf" << "12" << false << 2ll << "Piece  12 - Contract.pdf";
        QTest::newRow("strip in a list run") << "01Contract.pdf" << "12" << true << 2ll << "Piece  12 - Contract.pdf";
        QTest::newRow("no strip for a single file") << "01Contract.pdf" << "12" << false << 2ll << "Piece  12 - 01Contract.pdf";
        QTest::newRow("slash in the number") << "a.pdf" << "12/../../x" << false << 2ll << "Piece  12_.._.._x - a.pdf";
        QTest::newRow("strip leaves one character") << "ab.pdf" << "1" << true << 99ll << "Piece  1 - b.pdf";
    }
    void outputNames()
    {
        QFETCH(QString, source);
        QFETCH(QString, number);
        QFETCH(bool, listRun);
        QFETCH(qint64, strip);
        QFETCH(QString, name);
        w->fl_list_of_files = listRun;
        w->fl_delete_FXC = true;
        w->nb_cara_todel = strip;
        const DragItem item(file(tempPath(QStringLiteral("in")), source));
        QString outFile, outName;
        QVERIFY(w->create_outputfile(outFile, outName, item, number));
        QCOMPARE(outName, name);
        QCOMPARE(outFile, QDir(Globals::dest_folder).absoluteFilePath(name));
        // The write test leaves nothing behind.
        QCOMPARE(QDir(Globals::dest_folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    void theSourceIsNeverTheOutput()
    {
        // Naming off, the source in the destination folder and the pattern
        // naming the output after the source alone.
        Globals::fl_change_nom = false;
        Globals::composedName = QStringLiteral("#f");
        const QString src = file(Globals::dest_folder, QStringLiteral("Contract.pdf"), "source");
        QString outFile, outName;
        QVERIFY(w->create_outputfile(outFile, outName, DragItem(src), QStringLiteral("1")));
        QCOMPARE(outName, QStringLiteral("Contract (2).pdf"));

        // Reached through a link in the destination folder.
        const QString elsewhere = file(tempPath(QStringLiteral("in")), QStringLiteral("Deed.pdf"), "source");
        QVERIFY(QFile::link(elsewhere, Globals::dest_folder + QStringLiteral("/Deed.pdf")));
        QVERIFY(w->create_outputfile(outFile, outName, DragItem(elsewhere), QStringLiteral("1")));
        QCOMPARE(outName, QStringLiteral("Deed (2).pdf"));

        // An older output of the same name is another file: it is the name to
        // write (replaced once the new one is whole), and is not touched here.
        Globals::fl_change_nom = true;
        Globals::composedName = QStringLiteral("Piece #x");
        const QString older = file(Globals::dest_folder, QStringLiteral("Piece 3.pdf"), "older");
        QVERIFY(w->create_outputfile(outFile, outName, DragItem(elsewhere), QStringLiteral("3")));
        QCOMPARE(outName, QStringLiteral("Piece 3.pdf"));
        QFile f(older);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("older"));
    }

    // The stamped file, written under the run's work file, takes its final
    // name: the range name, or the name rule's name when that cannot be made.
    // A taken name is replaced only when the user says so.
    void finalNames_data()
    {
        const QString longName = QString(240, u'x') + QStringLiteral(" - report.pdf");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("listRun");
        QTest::addColumn<int>("answer");  // to a taken name; -1: the name is free
        QTest::addColumn<QString>("final");
        QTest::addColumn<int>("messages");
        QTest::newRow("plain") << "Piece  3 - report.pdf" << "6" << false << -1 << "Piece  3 to 5 - report.pdf" << 0;
        QTest::newRow("composed") << "Piece  2.a - 01report.pdf" << "2.d" << false << -1 << "Piece  2 - 01report.pdf" << 0;
        // The source part loses the same characters as in the written name.
        QTest::newRow("composed, strip") << "Piece  2.a - report.pdf" << "2.d" << true << -1 << "Piece  2 - report.pdf" << 0;
        QTest::newRow("taken, keep both") << "Piece  3 - report.pdf" << "6" << false << int(Desktop::KeepBoth)
                                          << "Piece  3 to 5 - report (2).pdf" << 0;
        QTest::newRow("taken, replace") << "Piece  3 - report.pdf" << "6" << false << int(Desktop::Replace)
                                        << "Piece  3 to 5 - report.pdf" << 0;
        QTest::newRow("taken, cancel") << "Piece  3 - report.pdf" << "6" << true << int(Desktop::CancelFile) << "" << 0;
        // A range name too long for the file system: the written name stays.
        QTest::newRow("range name too long") << longName << "6" << false << -1 << longName << 1;
    }
    void finalNames()
    {
        QFETCH(QString, written);
        QFETCH(QString, number);
        QFETCH(bool, listRun);
        QFETCH(int, answer);
        QFETCH(QString, final);
        QFETCH(int, messages);
        Globals::fl_display_stampedPDF = false;
        w->DataTF[0]->setText(number);  // sets the composed-number state
        w->CB_all_pages->setChecked(true);
        w->CB_increment->setChecked(true);
        w->fl_list_of_files = listRun;
        w->fl_delete_FXC = true;
        w->nb_cara_todel = 2;
        const QDir dest(Globals::dest_folder);
        const QString rangeName = QStringLiteral("Piece  3 to 5 - report.pdf");
        if (answer >= 0) {
            file(Globals::dest_folder, rangeName, "older");
            desk.expect(ScriptedDesktop::NameTaken, answer);
        }
        for (int i = 0; i < messages; ++i)
            desk.expect(ScriptedDesktop::Message);
        StampedFile out;
        out.source = file(tempPath(QStringLiteral("in")), QStringLiteral("01report.pdf"));
        out.outName = written;
        out.number = number;
        out.last = QStringLiteral("5");
        out.n = 3;
        bool placed;
        {
            output_placing::WorkFile work;
            QVERIFY(work.create(Globals::dest_folder, written));
            QVERIFY(QFileInfo(work.path()).isHidden());
            QVERIFY(vellox_test::writeFile(work.path(), "stamped"));
            out.outFile = work.path();
            placed = w->do_rename_range(out);
            if (placed)
                work.placed();
        }
        QCOMPARE(placed, !final.isEmpty());
        QStringList expected{final};
        if (answer == int(Desktop::KeepBoth))
            expected << rangeName;
        if (answer == int(Desktop::CancelFile))
            expected = QStringList{rangeName};
        expected.sort();
        // Nothing else is left in the folder: no work file.
        QCOMPARE(dest.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), expected);
        if (placed) {
            QCOMPARE(out.outName, final);
            QCOMPARE(out.outFile, dest.absoluteFilePath(final));
            QCOMPARE(vellox_test::readFile(out.outFile), QByteArray("stamped"));
        }
        if (answer == int(Desktop::KeepBoth) || answer == int(Desktop::CancelFile))
            QCOMPARE(vellox_test::readFile(dest.absoluteFilePath(rangeName)), QByteArray("older"));
        if (answer >= 0) {
            // The question names the taken file; in a list it offers to give
            // the answer for the rest of it.
            QCOMPARE(desk.texts("nameTaken"), QStringList{run_messages::nameTaken(rangeName, out.source, QString(), listRun).text});
            QCOMPARE(desk.calls.last().buttons.endsWith(QLatin1Char('|')), !listRun);
        }
    }

    void noUsableName()
    {
        Globals::composedName = QStringLiteral("#x");
        const QString src = file(tempPath(QStringLiteral("in")), QStringLiteral("a"));
        desk.expect(ScriptedDesktop::Message);
        QString outFile, outName;
        QVERIFY(!w->create_outputfile(outFile, outName, DragItem(src), QStringLiteral("..")));
        QCOMPARE(desk.texts("message"), QStringList{QStringLiteral("Error : Nil value")});
        QCOMPARE(desk.count("beep"), 2);
    }

    void noDestination()
    {
        // The dialogs of a run are shown while the run counts as under way, so
        // that nothing can start a second run from them.
        struct Watch : ScriptedDesktop {
            QList<bool> during;
            void messageBox(const QString& text, const QString& explanation) override
            {
                during << RunGuard::runInProgress();
                ScriptedDesktop::messageBox(text, explanation);
            }
        } watch;
        Desktop::setInstance(&watch);
        Globals::dest_folder.clear();
        w->DataTF[0]->setText(QStringLiteral("5"));
        const QString label = w->Label10->text();
        watch.expect(ScriptedDesktop::ChooseFolder, QString());
        watch.expect(ScriptedDesktop::Message);
        DragItem item(file(tempPath(QStringLiteral("in")), QStringLiteral("a.pdf")));
        w->do_Number_pdf_file(item);
        Desktop::setInstance(&desk);

        QCOMPARE(watch.unexpected, QStringList());
        QCOMPARE(watch.texts("message"), QStringList{Translation::dc_select_folder()});
        QCOMPARE(watch.during, QList<bool>{true});
        QVERIFY(!RunGuard::runInProgress());
        QCOMPARE(w->DataTF[0]->text(), QStringLiteral("5"));
        QCOMPARE(w->Label10->text(), label);
    }

    void sourceThatCannotBeStamped_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("exists");
        QTest::newRow("not a PDF") << "notes.txt" << true;
        QTest::newRow("gone") << "gone.pdf" << false;
        QTest::newRow("a folder") << "folder.pdf" << false;
    }
    void sourceThatCannotBeStamped()
    {
        QFETCH(QString, name);
        QFETCH(bool, exists);
        const QString path = exists ? file(tempPath(QStringLiteral("in")), name) : tempPath(name);
        if (name.startsWith(QStringLiteral("folder")))
            QDir().mkpath(path);
        w->DataTF[0]->setText(QStringLiteral("5"));
        desk.expect(ScriptedDesktop::Message);
        DragItem item(path);
        w->do_Number_pdf_file(item);
        QVERIFY(desk.texts("message").first().contains(QLatin1Char('"') + name + QLatin1Char('"')));
        QCOMPARE(w->DataTF[0]->text(), QStringLiteral("5"));
        QCOMPARE(Globals::list_pieces, QString());
        QCOMPARE(QDir(Globals::dest_folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    void destinationThatCannotBeWritten()
    {
        Globals::dest_folder = tempPath(QStringLiteral("gone"));
        const QString src = file(tempPath(QStringLiteral("in")), QStringLiteral("a.pdf"));
        desk.expect(ScriptedDesktop::Message);
        QString outFile, outName;
        QVERIFY(!w->create_outputfile(outFile, outName, DragItem(src), QStringLiteral("1")));
        const QStringList messages = desk.texts("message");
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().startsWith(Translation::dc_error() + QStringLiteral("2 ")), qPrintable(messages.first()));
        // The message says which folder it is about.
        QCOMPARE(desk.calls.last().explanation, QDir::toNativeSeparators(Globals::dest_folder));
    }
};

VELLOX_TEST(TestOutputFile)
#include "test_output_file.moc"

// The main window's part of a stamping run: it reads its controls into the
// run's settings once, and shows what the run produced (next number, report
// line, list of pieces, page list as expanded, a size field to mend).

#include "main_window_case.h"

#include "dialogs/list_to_stamp.h"
#include "shared/globals.h"
#include "shared/translation.h"
#include "dialogs/window_list.h"
#include "pdf/pdf_engine.h"
#include "platform/file_io.h"
#include "stamping/run_guard.h"
#include "stamping/run_settings.h"
#include "stamping/stamp_run.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <cerrno>
#include <stdexcept>

class TestWindow1Run : public MainWindowCase
{
    Q_OBJECT

    QString out;

    void beforeWindow() override
    {
        out = tempPath(QStringLiteral("out"));
        QDir().mkpath(out);
        Globals::dest_folder = out;
        Globals::fl_display_stampedPDF = false;
    }
    QStringList outputs() const { return QDir(out).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot); }

private slots:
    void init()
    {
        MainWindowCase::init();
        w->updateUI();
    }

    void readsControls_data()
    {
        QTest::addColumn<bool>("listed");
        QTest::newRow("page list") << true;
        QTest::newRow("all pages counting") << false;
    }
    void readsControls()
    {
        QFETCH(bool, listed);
        const QStringList texts{"B-7", "Cabinet", "", "Paris", "", "", "Tel"};
        const QStringList sizes{"22", "14.5", "12", "9pt", "10", "10", "8"};
        for (size_t i = 0; i < 7; ++i) {
            w->DataTF[i]->setText(texts.at(qsizetype(i)));
            w->SizeTF[i]->setText(sizes.at(qsizetype(i)));
        }
        if (listed) {
            w->CB_que_pages->setChecked(true);
            w->TextField1->setText(QStringLiteral("2>4#d"));
        } else {
            w->CB_all_pages->setChecked(true);
            w->CB_increment->setChecked(true);
        }
        w->TextField2->setText(QStringLiteral("Exhibit #x (#f)"));
        w->fl_zero = true;
        Globals::positionH = -1;
        Globals::angleRot = 12.5;
        Globals::type_Plomek = 2;

        const stamping::RunSettings s = w->runSettings();
        for (size_t i = 0; i < 7; ++i)
            QCOMPARE(s.fields.text[i], texts.at(qsizetype(i)));
        QCOMPARE(s.fields.size[1], 14.5);
        QCOMPARE(s.fields.size[3], 9.0);  // the number the text starts with
        QCOMPARE(s.fl_deci(), true);
        QCOMPARE(s.separ(), QStringLiteral("-"));
        QCOMPARE(s.pageListOn, listed);
        QCOMPARE(s.pageList, listed ? QStringLiteral("2>4#d") : QString());
        QCOMPARE(s.fl_allPages, !listed);
        QCOMPARE(s.fl_Increment, !listed);
        QCOMPARE(s.composedName, QStringLiteral("Exhibit #x (#f)"));
        QCOMPARE(s.fl_zero, true);
        QCOMPARE(s.positionH, int64_t(-1));
        QCOMPARE(s.angleRot, 12.5);
        QCOMPARE(s.type_Plomek, int64_t(2));
        QCOMPARE(s.dest_folder, out);
    }

    // Whatever fails inside a run (here the desktop, while telling that a
    // file is gone) ends that file only, with a message naming it, on every
    // road into the run: nothing reaches the event loop, and a list goes on
    // with its next file.
    void failureInsideTheRunIsReported_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("drop") << "drop";
        QTest::newRow("open command") << "open";
        QTest::newRow("list of files") << "list";
    }
    void failureInsideTheRunIsReported()
    {
        QFETCH(QString, road);
        struct Failing : ScriptedDesktop {
            void messageBox(const QString& text, const QString& explanation) override
            {
                if (text.contains(QStringLiteral("bad.pdf")))
                    throw std::runtime_error("no room to show it");
                ScriptedDesktop::messageBox(text, explanation);
            }
        } failing;
        Desktop::setInstance(&failing);
        const auto restore = qScopeGuard([this] { Desktop::setInstance(&desk); });
        w->TextField2->setText(QStringLiteral("#x #f"));
        w->DataTF[0]->setText(QStringLiteral("1"));
        const QString a = tempPath(QStringLiteral("in/a.pdf"));
        const QString c = tempPath(QStringLiteral("in/c.pdf"));
        const QString bad = tempPath(QStringLiteral("in/bad.pdf"));  // never made
        QDir().mkpath(tempPath(QStringLiteral("in")));
        QVERIFY(vellox_test::makeSamplePdf(a, 1) && vellox_test::makeSamplePdf(c, 1));
        if (road == QLatin1String("open"))
            failing.expect(ScriptedDesktop::OpenFiles, QStringList{bad});
        failing.expect(ScriptedDesktop::Message);

        if (road == QLatin1String("drop")) {
            DragItem item(bad);
            w->Event_DropObject(item);
        } else if (road == QLatin1String("open")) {
            QVERIFY(w->_FileOpen_Action());
        } else {
            DragItem item(QStringList{a, bad, c});
            w->Event_DropObject(item);
            const QList<List_to_stamp*> lists = vellox_test::openLists();
            QCOMPARE(lists.size(), 1);
            lists.first()->PushButton2()->click();
        }

        QCOMPARE(failing.unexpected, QStringList());
        QCOMPARE(failing.texts("message"), QStringList{Translation::dc_error() + QStringLiteral("no room to show it")});
        QCOMPARE(failing.calls.last().explanation, QDir::toNativeSeparators(bad));
        QVERIFY(!RunGuard::runInProgress());
        QCOMPARE(outputs(), road == QLatin1String("list") ? QStringList({"1 a.pdf", "2 c.pdf"}) : QStringList());
    }

    // What a run produced is shown: the next number, the report line (and
    // the run's note below it: the pages the stamp runs past the edge of),
    // the line of the list of pieces (in the list window too) and the page
    // list as expanded; a refused size selects its field and shows nothing
    // else.
    void showsTheResult_data()
    {
        QTest::addColumn<QString>("pages");     // empty: the first page
        QTest::addColumn<QString>("size1");
        QTest::addColumn<QString>("number");    // shown afterwards
        QTest::addColumn<QString>("report");    // file named in the report, empty: unchanged
        QTest::addColumn<QString>("pageList");  // shown afterwards
        QTest::addColumn<QString>("note");      // the report's line below the file
        QTest::newRow("stamped") << "" << "14" << "8" << "Piece 7 - deed.pdf" << "1" << "";
        QTest::newRow("split, list expanded") << "1-2#d" << "14" << "9" << "Piece 7 - deed.pdf" << "1-2" << "";
        QTest::newRow("size refused") << "" << "0" << "7" << "" << "1" << "";
        QTest::newRow("stamp wider than the page") << "" << "300" << "7" << "" << "1" << "";
        QTest::newRow("frame past the top edge") << "" << "14" << "8" << "Piece 7 - deed.pdf" << "1"
                                                 << "The stamp runs past the edge of page 1.";
    }
    void showsTheResult()
    {
        QFETCH(QString, pages);
        QFETCH(QString, size1);
        QFETCH(QString, number);
        QFETCH(QString, report);
        QFETCH(QString, pageList);
        QFETCH(QString, note);
        const QString src = tempPath(QStringLiteral("deed.pdf"));
        QVERIFY(vellox_test::makeSamplePdf(src, 2, QStringLiteral("Body")));
        if (!note.isEmpty()) {
            // The frame 30 points higher than its place: past the top edge,
            // the number and the line still on the page.
            Globals::fl_withFrame = true;
            w->updateUI();
            w->TextField3->setText(QStringLiteral("-30"));
        }
        Globals::composedName = QStringLiteral("Piece #x - #f");
        w->TextField2->setText(Globals::composedName);
        auto* list = new Window_list;
        Globals::mWindow_List = list;
        w->DataTF[0]->setText(QStringLiteral("7"));
        w->DataTF[1]->setText(QStringLiteral("Cabinet"));
        w->SizeTF[1]->setText(size1);
        if (!pages.isEmpty()) {
            w->CB_que_pages->setChecked(true);
            w->TextField1->setText(pages);
        }
        if (report.isEmpty())
            desk.expect(ScriptedDesktop::Message);

        DragItem item(src);
        w->do_Number_pdf_file(item);

        QCOMPARE(w->DataTF[0]->text(), number);
        QCOMPARE(w->TextField1->text(), pageList);
        if (report.isEmpty()) {
            // A size of 0 selects its field; a stamp whose words would not
            // show whole on the page refuses the file, naming it.
            if (size1 == QStringLiteral("0")) {
                QCOMPARE(desk.texts("message"), QStringList{Translation::dc_null_Size()});
                QCOMPARE(w->SizeTF[1]->selectedText(), size1);
            } else {
                QCOMPARE(desk.texts("message").size(), 1);
                QVERIFY2(desk.texts("message").first().startsWith(QStringLiteral("The stamp ("))
                             && desk.texts("message").first().contains(
                                 QStringLiteral(" does not fit on page 1 (595 \u00d7 842 pt) of \"deed.pdf\"")),
                         qPrintable(desk.texts("message").first()));
            }
            QCOMPARE(w->Label10->text(), QStringLiteral("Not stamped, no pdf file created : \ndeed.pdf"));
            QCOMPARE(Globals::list_pieces, QString());
            QCOMPARE(outputs(), QStringList());
            return;
        }
        QCOMPARE(w->Label10->text(), Translation::dc_msg_pdfFilesCreated() + QLatin1Char('\n') + report
                                         + (note.isEmpty() ? QString() : QLatin1Char('\n') + note));
        QCOMPARE(Globals::list_pieces, report.chopped(4) + QLatin1Char('\n'));
        QCOMPARE(list->TextArea1()->toPlainText(), Globals::list_pieces);
        QVERIFY(outputs().contains(report));
    }

    // The message area says what became of the last file, never what an
    // earlier file made: refused, stopped in the damaged-file dialog, or
    // made; for a list of files, its last file.
    void reportTellsOfTheLastFile_data()
    {
        QTest::addColumn<QString>("next");     // the file stamped after one that was made
        QTest::addColumn<bool>("inList");      // stamped as the last of a list, after another made
        QTest::addColumn<QString>("report");   // the message area afterwards
        QTest::newRow("refused") << "notes.txt" << false << "Not stamped, no pdf file created : \nnotes.txt";
        QTest::newRow("stopped in the damaged-file dialog")
            << "damaged.pdf" << false << "Stamping stopped, no pdf file created : \ndamaged.pdf";
        QTest::newRow("made") << "deed.pdf" << false
                              << Translation::dc_msg_pdfFilesCreated() + QStringLiteral("\nPiece 31 - deed.pdf");
        QTest::newRow("refused, last of a list")
            << "notes.txt" << true << "Not stamped, no pdf file created : \nnotes.txt";
    }
    void reportTellsOfTheLastFile()
    {
        QFETCH(QString, next);
        QFETCH(bool, inList);
        QFETCH(QString, report);
        QVERIFY(QDir().mkpath(tempPath(QStringLiteral("in"))));
        const QString geom = tempPath(QStringLiteral("in/geom.pdf"));
        const QString deed = tempPath(QStringLiteral("in/deed.pdf"));
        QVERIFY(vellox_test::makeSamplePdf(geom, 1) && vellox_test::makeSamplePdf(deed, 1));
        const QString notes = tempPath(QStringLiteral("in/notes.txt"));
        QVERIFY(vellox_test::writeFile(notes, "x"));
        // Its cross-reference offset is wrong: the engine asks whether to go on.
        const QString damaged = tempPath(QStringLiteral("in/damaged.pdf"));
        QVERIFY(vellox_test::makeSamplePdf(damaged, 1));
        QByteArray bytes = vellox_test::readFile(damaged);
        bytes = bytes.left(bytes.lastIndexOf("startxref")) + "startxref\n7\n%%EOF\n";
        QVERIFY(vellox_test::writeFile(damaged, bytes));
        w->TextField2->setText(QStringLiteral("Piece #x - #f"));
        w->DataTF[0]->setText(QStringLiteral("30"));
        const QString path = tempPath(QStringLiteral("in/") + next);

        if (next == QLatin1String("damaged.pdf"))
            desk.expect(ScriptedDesktop::Caution, int(Desktop::CautionCancel));
        if (next != QLatin1String("deed.pdf"))
            desk.expect(ScriptedDesktop::Message);
        if (inList) {
            DragItem item(QStringList{geom, path});
            w->Event_DropObject(item);
            const QList<List_to_stamp*> lists = vellox_test::openLists();
            QCOMPARE(lists.size(), 1);
            lists.first()->PushButton2()->click();
        } else {
            DragItem first(geom);
            w->do_Number_pdf_file(first);
            QCOMPARE(w->Label10->text(), Translation::dc_msg_pdfFilesCreated() + QStringLiteral("\nPiece 30 - geom.pdf"));
            DragItem second(path);
            w->do_Number_pdf_file(second);
        }
        QCOMPARE(desk.unexpected, QStringList());
        QCOMPARE(desk.pendingAnswers(), 0);
        QCOMPARE(w->Label10->text(), report);
    }

    // A stamp that would leave no mark on the page (first start: nothing
    // typed, the lines showing their cue texts) is put on no page: the run
    // says so and writes nothing. A line of text, the frame or the circular
    // stamp's circles are a mark.
    void stampThatLeavesNoMark_data()
    {
        QTest::addColumn<QString>("line1");
        QTest::addColumn<bool>("frame");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("made");
        QTest::newRow("first start, nothing typed") << "" << false << 1 << false;
        QTest::newRow("a line of blanks") << "   " << false << 1 << false;
        QTest::newRow("a line") << "Cabinet" << false << 1 << true;
        QTest::newRow("the frame alone") << "" << true << 1 << true;
        QTest::newRow("the circular stamp alone") << "" << false << 2 << true;
    }
    void stampThatLeavesNoMark()
    {
        QFETCH(QString, line1);
        QFETCH(bool, frame);
        QFETCH(int, kind);
        QFETCH(bool, made);
        Globals::composedName = QStringLiteral("Piece #x - #f");
        Globals::type_Plomek = kind;
        Globals::fl_withFrame = frame;
        w->updateUI();
        QVERIFY(!w->DataTF[1]->placeholderText().isEmpty());
        QCOMPARE(w->DataTF[0]->text(), QString());
        w->DataTF[1]->setText(line1);
        const QString src = tempPath(QStringLiteral("blank.pdf"));
        QVERIFY(vellox_test::makeSamplePdf(src, 1));
        if (!made)
            desk.expect(ScriptedDesktop::Message);
        DragItem item(src);
        w->do_Number_pdf_file(item);

        QCOMPARE(desk.unexpected, QStringList());
        QCOMPARE(desk.pendingAnswers(), 0);
        if (made) {
            QCOMPARE(outputs(), QStringList{QStringLiteral("Piece  - blank.pdf")});
            QCOMPARE(w->Label10->text(), Translation::dc_msg_pdfFilesCreated() + QStringLiteral("\nPiece  - blank.pdf"));
            return;
        }
        QCOMPARE(desk.texts("message"),
                 QStringList{QStringLiteral("The stamp is empty: it has no document number, no text and no frame, so it "
                                            "would leave no mark on the page. \"blank.pdf\" was not stamped and "
                                            "nothing was written.")});
        QCOMPARE(outputs(), QStringList());
        QCOMPARE(Globals::list_pieces, QString());
        QCOMPARE(w->Label10->text(), QStringLiteral("Not stamped, no pdf file created : \nblank.pdf"));
    }

    // Whether the number is composed, and so the name of a file of several
    // numbered pages and the number that follows, comes from the number's
    // text alone, however the text came into the field (here without its
    // change handler).
    void composedNumberFollowsItsText_data()
    {
        QTest::addColumn<QString>("typed");    // typed first
        QTest::addColumn<QString>("number");   // then put in the field quietly
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("made");
        QTest::addColumn<QString>("next");
        QTest::newRow("composed, three pages") << "7" << "2.a" << 3 << "Piece 2 - doc.pdf" << "3.a";
        QTest::newRow("composed, one page") << "7" << "2.a" << 1 << "Piece 2.a - doc.pdf" << "2.b";
        QTest::newRow("plain after composed") << "2.a" << "7" << 3 << "Piece 7 to 9 - doc.pdf" << "10";
    }
    void composedNumberFollowsItsText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, number);
        QFETCH(int, pages);
        QFETCH(QString, made);
        QFETCH(QString, next);
        Globals::composedName = QStringLiteral("Piece #x - #f");
        Globals::separName = QStringLiteral(" - ");
        Globals::option_Inc = 1;  // automatic
        w->updateUI();
        w->CB_all_pages->setChecked(true);
        w->CB_increment->setChecked(true);
        w->DataTF[0]->setText(typed);
        {
            const QSignalBlocker quiet(w->DataTF[0]);
            w->DataTF[0]->setText(number);
        }
        const QString src = tempPath(QStringLiteral("doc.pdf"));
        QVERIFY(vellox_test::makeSamplePdf(src, pages));
        DragItem item(src);
        w->do_Number_pdf_file(item);
        QCOMPARE(desk.unexpected, QStringList());
        QCOMPARE(outputs(), QStringList{made});
        QCOMPARE(w->DataTF[0]->text(), next);
    }

    // A run that writes nothing leaves every field as it found it, wherever
    // it stops: the page list keeps its split code and the number its value,
    // so that the next try splits the file into its pieces. The message
    // area tells that the file was cancelled or not stamped.
    void runThatWritesNothingKeepsTheFields_data()
    {
        QTest::addColumn<QString>("stop");
        QTest::newRow("name taken, cancelled") << "cancel";
        QTest::newRow("source changed while written") << "failure";
        QTest::newRow("page list names no page") << "refusal";
    }
    void runThatWritesNothingKeepsTheFields()
    {
        QFETCH(QString, stop);
        const QString src = tempPath(QStringLiteral("geom.pdf"));
        const QString other = tempPath(QStringLiteral("other.pdf"));
        QVERIFY(vellox_test::makeSamplePdf(src, 5, QStringLiteral("Body")));
        QVERIFY(vellox_test::makeSamplePdf(other, 5, QStringLiteral("Other")));
        Globals::composedName = QStringLiteral("Piece #x - #f");
        w->TextField2->setText(Globals::composedName);
        w->DataTF[0]->setText(QStringLiteral("19"));
        w->CB_que_pages->setChecked(true);
        const QString pages = stop == QStringLiteral("refusal") ? QStringLiteral("50#d") : QStringLiteral("1-3-5#d");
        w->TextField1->setText(pages);
        const QString taken = out + QStringLiteral("/Piece 19 - geom.pdf");
        QVERIFY(vellox_test::writeFile(taken, "older"));

        if (stop == QStringLiteral("cancel")) {
            desk.expect(ScriptedDesktop::NameTaken, int(Desktop::CancelFile));
        } else {
            if (stop == QStringLiteral("failure")) {
                PdfEngine::beforeWriting = [&] {
                    QTest::qSleep(20);  // past the clock's step, so that the file's times move
                    vellox_test::writeFile(src, vellox_test::readFile(other));
                };
            }
            desk.expect(ScriptedDesktop::Message);
        }
        DragItem item(src);
        w->do_Number_pdf_file(item);
        PdfEngine::beforeWriting = nullptr;

        QCOMPARE(desk.unexpected, QStringList());
        QCOMPARE(desk.pendingAnswers(), 0);
        QCOMPARE(w->TextField1->text(), pages);
        QCOMPARE(w->DataTF[0]->text(), QStringLiteral("19"));
        QCOMPARE(Globals::list_pieces, QString());
        QCOMPARE(outputs(), QStringList{QStringLiteral("Piece 19 - geom.pdf")});
        QCOMPARE(vellox_test::readFile(taken), QByteArray("older"));
        QCOMPARE(w->Label10->text(), (stop == QStringLiteral("cancel") ? QStringLiteral("Stamping cancelled")
                                                                        : QStringLiteral("Not stamped"))
                                         + QStringLiteral(", no pdf file created : \ngeom.pdf"));
        if (stop == QStringLiteral("refusal"))
            return;

        // The next try, replacing the file of that name, splits the pieces.
        desk.clear();
        desk.expect(ScriptedDesktop::NameTaken, int(Desktop::Replace));
        w->do_Number_pdf_file(item);
        QCOMPARE(desk.unexpected, QStringList());
        QCOMPARE(w->TextField1->text(), QStringLiteral("1-3-5"));
        QCOMPARE(w->DataTF[0]->text(), QStringLiteral("22"));
        const QStringList made = outputs();
        QCOMPARE(made.size(), 2);
        QVERIFY(made.contains(QStringLiteral("Piece 19 - geom.pdf")));
        const QString folder = made.at(made.indexOf(QStringLiteral("Piece 19 - geom.pdf")) == 0 ? 1 : 0);
        QVERIFY2(folder.startsWith(Translation::dc_Pieces_spc()), qPrintable(folder));
        QCOMPARE(QDir(out + QLatin1Char('/') + folder).entryList(QDir::Files),
                 (QStringList{"Piece 19.pdf", "Piece 20.pdf", "Piece 21.pdf"}));
        QCOMPARE(vellox_test::pdfPageCount(taken), 5);
    }

    // The list of stamped pieces holds each exhibit once: a file stamped
    // again under the name of one listed before, replacing it, takes over
    // its line; a file kept beside it is listed as well.
    void listHoldsEachExhibitOnce_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("secondSource");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("list");
        QTest::newRow("replaced, same source") << "Piece #x - #f" << "geom.pdf" << int(Desktop::Replace)
                                               << "Piece 19 - geom\n";
        QTest::newRow("replaced from another source") << "Piece #x" << "deed.pdf" << int(Desktop::Replace)
                                                      << "Piece 19 deed\n";
        QTest::newRow("both kept") << "Piece #x - #f" << "geom.pdf" << int(Desktop::KeepBoth)
                                   << "Piece 19 - geom\nPiece 19 - geom (2)\n";
    }
    void listHoldsEachExhibitOnce()
    {
        QFETCH(QString, rule);
        QFETCH(QString, secondSource);
        QFETCH(int, answer);
        QFETCH(QString, list);
        auto* window = new Window_list;
        Globals::mWindow_List = window;
        Globals::composedName = rule;
        w->TextField2->setText(rule);
        QVERIFY(QDir().mkpath(tempPath(QStringLiteral("in"))));
        const QString first = tempPath(QStringLiteral("in/geom.pdf"));
        const QString second = tempPath(QStringLiteral("in/") + secondSource);
        QVERIFY(vellox_test::makeSamplePdf(first, 1));
        QVERIFY(vellox_test::makeSamplePdf(second, 1));
        w->DataTF[0]->setText(QStringLiteral("19"));
        DragItem one(first);
        w->do_Number_pdf_file(one);
        QCOMPARE(w->DataTF[0]->text(), QStringLiteral("20"));

        w->DataTF[0]->setText(QStringLiteral("19"));
        desk.expect(ScriptedDesktop::NameTaken, answer);
        DragItem two(second);
        w->do_Number_pdf_file(two);
        QCOMPARE(desk.unexpected, QStringList());
        QCOMPARE(desk.pendingAnswers(), 0);
        QCOMPARE(Globals::list_pieces, list);
        QCOMPARE(window->TextArea1()->toPlainText(), list);
    }

    // The window records a file as made only when it is there: the
    // destination folder removed, or its files removed (as a removal of the
    // whole folder does first), at each step of a split run that changes the
    // folder or writes a file, the message area, the list of pieces (which
    // the clipboard takes at quit) and the number follow what is on disk,
    // and no message says the stamped file is kept when it is gone.
    void recordsOnlyWhatIsOnDisk_data()
    {
        QTest::addColumn<bool>("folder");  // the folder removed, or only the files in it
        QTest::newRow("folder removed") << true;
        QTest::newRow("files removed") << false;
    }
    void recordsOnlyWhatIsOnDisk()
    {
        QFETCH(bool, folder);
        const QString src = tempPath(QStringLiteral("in/four.pdf"));
        QVERIFY(QDir().mkpath(QFileInfo(src).absolutePath()));
        QVERIFY(vellox_test::makeSamplePdf(src, 4, QStringLiteral("Body")));
        const QString stamped = out + QStringLiteral("/Piece 12 - four.pdf");
        const auto removeFiles = [](const QString& path) {
            QDirIterator files(path, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
            while (files.hasNext())
                QFile::remove(files.next());
        };
        int step = 0;
        int at = 0;
        const auto change = [&] {
            if (++step != at)
                return;
            if (folder)
                QDir(out).removeRecursively();
            else
                removeFiles(out);
        };
        HeldFolder::beforeChange = change;
        PdfEngine::beforeWriting = change;
        const auto restore = qScopeGuard([] {
            HeldFolder::beforeChange = nullptr;
            PdfEngine::beforeWriting = nullptr;
        });
        Globals::composedName = QStringLiteral("Piece #x - #f");
        w->TextField2->setText(Globals::composedName);
        w->CB_que_pages->setChecked(true);
        int steps = 0;
        for (at = 1;; ++at) {
            QDir(out).removeRecursively();
            QVERIFY(QDir().mkpath(out));
            step = 0;
            desk.clear();
            Globals::list_pieces.clear();
            w->DataTF[0]->setText(QStringLiteral("12"));
            w->TextField1->setText(QStringLiteral("1-3#d"));
            desk.expect(ScriptedDesktop::Message);
            DragItem item(src);
            w->do_Number_pdf_file(item);
            if (step < at) {
                // The run's last step has passed: it made the file and its pieces.
                QVERIFY(at > 5);
                QCOMPARE(w->DataTF[0]->text(), QStringLiteral("14"));
                QCOMPARE(outputs().size(), 2);
                desk.clear();
                break;
            }
            steps = at;
            const QString seen = QStringLiteral("step %1: %2 | %3").arg(at).arg(w->Label10->text(),
                                                                          desk.texts("message").join(QLatin1Char('|')));
            const bool onDisk = QFileInfo::exists(stamped);
            QVERIFY2(!(folder && onDisk), qPrintable(seen));
            QVERIFY2(desk.texts("message").size() + desk.unexpected.size() <= 1, qPrintable(seen));
            QVERIFY2(desk.texts("message").size() == 1 || !folder, qPrintable(seen));
            QVERIFY2(w->Label10->text().startsWith(Translation::dc_msg_pdfFilesCreated()) == onDisk, qPrintable(seen));
            QVERIFY2(Globals::list_pieces.isEmpty() != onDisk, qPrintable(seen));
            QVERIFY2((w->DataTF[0]->text() == QStringLiteral("14")) == onDisk, qPrintable(seen));
            for (const QString& told : desk.texts("message"))
                QVERIFY2(onDisk || !told.contains(QStringLiteral("is kept")), qPrintable(seen));
            // Nothing of the run is left beside a file that is gone.
            if (!onDisk && QFileInfo::exists(out))
                QVERIFY2(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty(),
                         qPrintable(seen));
            desk.unexpected.clear();
            QVERIFY(at < 100);
        }
        // Every step that writes or changes the folder was tried: the work
        // file, its write and its name, the pieces folder, and each piece's
        // work file, write and name.
        QVERIFY2(steps >= 11, qPrintable(QString::number(steps)));
    }

    // A destination folder that has disappeared: the message says what
    // failed and which folder, then the system's reason.
    void destinationFolderGone()
    {
        const QString gone = out + QStringLiteral("/Exhibits");
        Globals::dest_folder = gone;
        const QString src = tempPath(QStringLiteral("deed.pdf"));
        QVERIFY(vellox_test::makeSamplePdf(src, 1));
        w->DataTF[0]->setText(QStringLiteral("5"));
        desk.expect(ScriptedDesktop::Message);
        DragItem item(src);
        w->do_Number_pdf_file(item);
        QCOMPARE(desk.unexpected, QStringList());
        QCOMPARE(desk.texts(QStringLiteral("message")),
                 QStringList{QStringLiteral("Nothing was stamped: no file can be written in the destination folder "
                                            "\"%1\".")
                                 .arg(gone)});
        QCOMPARE(desk.calls.last().explanation, QStringLiteral("Error : 2 ") + IoError::fromErrno(ENOENT).message);
        QCOMPARE(w->DataTF[0]->text(), QStringLiteral("5"));
        QVERIFY(!QFileInfo::exists(gone));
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
        watch.expect(ScriptedDesktop::ChooseFolder, QString());
        watch.expect(ScriptedDesktop::Message);
        const QString src = tempPath(QStringLiteral("in/a.pdf"));
        QVERIFY(vellox_test::writeFile(src, "x"));
        DragItem item(src);
        w->do_Number_pdf_file(item);
        Desktop::setInstance(&desk);

        QCOMPARE(watch.unexpected, QStringList());
        QCOMPARE(watch.texts("message"), QStringList{Translation::dc_select_folder()});
        QCOMPARE(watch.during, QList<bool>{true});
        QVERIFY(!RunGuard::runInProgress());
        QCOMPARE(w->DataTF[0]->text(), QStringLiteral("5"));
        QCOMPARE(w->Label10->text(), QStringLiteral("Not stamped, no pdf file created : \na.pdf"));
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
        const QString path = exists ? tempPath(QStringLiteral("in/") + name) : tempPath(name);
        if (exists)
            QVERIFY(vellox_test::writeFile(path, "x"));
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
};

VELLOX_TEST(TestWindow1Run)
#include "test_window1_run.moc"

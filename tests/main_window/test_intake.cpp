// The two entrances of files, the drop and the open command: several files
// fill a files-to-stamp window placed on the screen; nothing starts while a
// run is under way.

#include "dialogs/list_to_stamp.h"
#include "stamping/intake.h"
#include "stamping/run_guard.h"
#include "main_window_case.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

using vellox_test::openLists;
using vellox_test::rowNames;

// Each slot drives the main window w and checks the files-to-stamp windows it opens and the calls
// the scripted desktop desk records.
class TestIntake : public MainWindowCase
{
    Q_OBJECT

private slots:
    // Rows give the stored left, top and height, the screen size and the frame
    // intake::filesToStampFrame must return, 400 wide in every row. Past the right edge: 1600 +
    // 400 = 2000 exceeds 1920, so left falls back to 200 while top and height stay. Past the
    // bottom: 900 + 500 = 1400 exceeds 1080, so top and height fall back to 150 and 500. The first
    // row fits exactly: 200 + 400 = 600 and 150 + 500 = 650 on a 600 by 650 screen.
    void frame_data()
    {
        QTest::addColumn<qint64>("left");
        QTest::addColumn<qint64>("top");
        QTest::addColumn<qint64>("height");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QRect>("frame");
        const QSize big(1920, 1080);
        QTest::newRow("stored frame fits") << 200ll << 150ll << 500ll << QSize(600, 650) << QRect(200, 150, 400, 500);
        QTest::newRow("moved and taller") << 300ll << 100ll << 700ll << big << QRect(300, 100, 400, 700);
        QTest::newRow("past the right edge") << 1600ll << 100ll << 700ll << big << QRect(200, 100, 400, 700);
        QTest::newRow("negative left") << -5ll << 100ll << 700ll << big << QRect(200, 100, 400, 700);
        QTest::newRow("height alone too tall") << 300ll << 0ll << 1200ll << big << QRect(300, 150, 400, 500);
        QTest::newRow("past the bottom") << 300ll << 900ll << 500ll << big << QRect(300, 150, 400, 500);
        QTest::newRow("negative top") << 300ll << -1ll << 600ll << big << QRect(300, 150, 400, 500);
        // All three at the largest qint64: sums such as left plus width must not wrap, and every
        // value falls back to 200, 150 and 500.
        QTest::newRow("huge stored values") << std::numeric_limits<qint64>::max() << std::numeric_limits<qint64>::max()
                                            << std::numeric_limits<qint64>::max() << big << QRect(200, 150, 400, 500);
        // A screen too low for the usual frame: raised so that its buttons show.
        QTest::newRow("low screen") << 200ll << 150ll << 500ll << QSize(800, 600) << QRect(200, 100, 400, 500);
    }
    void frame()
    {
        QFETCH(qint64, left);
        QFETCH(qint64, top);
        QFETCH(qint64, height);
        QFETCH(QSize, screen);
        QFETCH(QRect, frame);
        QCOMPARE(intake::filesToStampFrame(left, top, height, screen), frame);
    }

    void dropOfSeveralFilesListsThem()
    {
        // The stored strip settings reappear in the new window as 3 in TextField1 and CheckBox1
        // checked.
        w->lastStrip = {true, 3};
        DragItem drop(QStringList{tempPath("b.pdf"), tempPath("a.pdf"), tempPath("notes.txt")});
        w->Event_DropObject(drop);

        const QList<List_to_stamp*> lists = openLists();
        QCOMPARE(lists.size(), 1);
        List_to_stamp* list = lists.first();
        // A dropped list is not modal, so Event_DropObject returns at once and a second drop can
        // open another window.
        QVERIFY(!list->isModal());
        // Every dropped item, in the order of the drop, whatever its type.
        QCOMPARE(rowNames(list), (QStringList{"b.pdf", "a.pdf", "notes.txt"}));
        // Rows show bare names while files() keeps full paths with native separators.
        QCOMPARE(list->files().first(), QDir::toNativeSeparators(tempPath("b.pdf")));
        QCOMPARE(list->TextField1()->text(), QStringLiteral("3"));
        QVERIFY(list->CheckBox1()->isChecked());
        QCOMPARE(list->width(), 400);
        // No desktop call at all: a drop needs no file dialog and gives no beep.
        QVERIFY(desk.calls.isEmpty());

        // A second drop makes a window of its own.
        DragItem again(QStringList{tempPath("c.pdf"), tempPath("d.pdf")});
        w->Event_DropObject(again);
        QCOMPARE(openLists().size(), 2);
    }

    void openCommand()
    {
        // Cancelled: nothing happens.
        desk.expect(ScriptedDesktop::OpenFiles, QStringList());
        // _FileOpen_Action returns true even when the dialog is cancelled.
        QVERIFY(w->_FileOpen_Action());
        QVERIFY(openLists().isEmpty());

        // Three files: a modal files-to-stamp window in the dialog's order.
        desk.expect(ScriptedDesktop::OpenFiles, QStringList{tempPath("3.pdf"), tempPath("1.pdf"), tempPath("2.pdf")});
        QStringList seen;
        bool modal = false;
        // _FileOpen_Action does not return while the modal window is open, so this zero timer runs
        // during that call: it records the rows and the modality, then clicks Undo so the window
        // closes and the call can return.
        QTimer::singleShot(0, [&] {
            const QList<List_to_stamp*> lists = openLists();
            // With any other number of windows, seen stays empty and the comparison below fails.
            if (lists.size() != 1)
                return;
            seen = rowNames(lists.first());
            modal = lists.first()->windowModality() == Qt::WindowModal;
            lists.first()->PushButton3()->click();  // Undo
        });
        QVERIFY(w->_FileOpen_Action());
        QCOMPARE(seen, (QStringList{"3.pdf", "1.pdf", "2.pdf"}));
        QVERIFY(modal);
        QCOMPARE(desk.calls.first().kind, QStringLiteral("open"));
    }

    void nothingStartsDuringARun()
    {
        // The guard marks a run as under way for the whole test, so both entrances only beep.
        const RunGuard run;
        DragItem drop(QStringList{tempPath("a.pdf"), tempPath("b.pdf")});
        w->Event_DropObject(drop);
        QVERIFY(w->_FileOpen_Action());
        QVERIFY(openLists().isEmpty());
        // One beep for the drop and one for the open command, and no file dialog is asked for.
        QCOMPARE(desk.count("beep"), 2);
        QCOMPARE(desk.count("open"), 0);
    }
};

VELLOX_TEST(TestIntake)
#include "test_intake.moc"

/*
 * Tests the files-to-stamp window (List_to_stamp): its layout, its sorting and drag order, how it
 * hands each row to the stamping run, and how it stores its options and frame on the main window.
 * A stamper callback replaces the real stamping. For each row it records the path, the strip
 * options, whether RunGuard reported a run in progress and which ListRun object was passed. init
 * puts known values in the main window's stored options and frame, so each test can tell whether
 * the window wrote to them. The window is held in a QPointer and deleted in cleanup, because some
 * tests leave it to delete itself after stamping.
 */
#include "shared/translation.h"
#include "dialogs/list_to_stamp.h"
#include "main_window/window1.h"
#include "stamping/run_guard.h"
#include "main_window_case.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {

// What the stamping run was handed for one row.
struct Seen {
    // The folder path of the row's item, as FolderItem returns it.
    QString path;
    // Whether the run was told to strip characters (fl_delete_FXC).
    bool strip;
    // The number of characters to delete that the run was given.
    int64_t count;
    // Whether RunGuard reported a run under way while this row was being stamped.
    bool guarded;
    // Address of the run object, used only to compare the rows of one run.
    const stamping::ListRun* run;
};

}  // namespace

class TestListToStamp : public VelloxTestCase
{
    Q_OBJECT
private:
    // One entry per stamped row, in stamping order; cleared in init.
    QList<Seen> seen;
    QPointer<List_to_stamp> window;

    // A window with one row per name, each file in its own folder so that a
    // row that lost its path would show.
    List_to_stamp* makeWindow(const QStringList& names)
    {
        // Kept in the member QPointer so that cleanup can delete the window if it still exists.
        window = new List_to_stamp;
        for (const QString& name : names) {
            // Each file gets a folder named after it, so a row carrying another row's path would
            // show a different folder.
            const QString folder = tempPath(QStringLiteral("from ") + name);
            // Only the folder is created; no file is written into it.
            QDir().mkpath(folder);
            window->addFile(folder + QLatin1Char('/') + name);
        }
        // Records each row instead of stamping it, and reads RunGuard inside the callback to
        // capture the guard's state during the run.
        window->setStamper([this](DragItem& item, stamping::ListRun& run) {
            seen.append({item.FolderItem(), run.strip.fl_delete_FXC, run.strip.nb_cara_todel, RunGuard::runInProgress(), &run});
        });
        return window;
    }
    // Rebuilds the path that makeWindow gave to the named file.
    QString pathOf(const QString& name) const { return tempPath(QStringLiteral("from ") + name) + QLatin1Char('/') + name; }
    QStringList stampedPaths() const
    {
        QStringList paths;
        for (const Seen& s : seen)
            paths << s.path;
        return paths;
    }

private slots:
    void init()
    {
        VelloxTestCase::init();
        seen.clear();
        Window1* main = Window1::instance();
        // Known starting values: strip off, 2 characters, frame at (200, 150) with height 500.
        // Tests compare against them to see what the window saved.
        main->lastStrip.fl_delete_FXC = false;
        main->lastStrip.nb_cara_todel = 2;
        main->x_LTS = 200;
        main->y_LTS = 150;
        main->h_LTS = 500;
    }
    void cleanup()
    {
        // Deletes a window that outlived its test; if the window already deleted itself, the
        // pointer is null and this does nothing.
        delete window.data();
        VelloxTestCase::cleanup();
    }

    void layout()
    {
        makeWindow({QStringLiteral("a.pdf")});
        QCOMPARE(window->windowTitle(), QStringLiteral("Files to stamp"));
        QVERIFY(!(window->windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(window->minimumSize(), QSize(400, 500));
        QCOMPARE(window->maximumWidth(), 400);
        QCOMPARE(window->PushButton1()->text(), Translation::dc_ordo_list());
        QCOMPARE(window->GroupBox1()->title(), Translation::dc_stamp_option());
        // The field starts from the main window's stored count (2, set in init), and the check box
        // from its strip flag (false).
        QCOMPARE(window->TextField1()->text(), QStringLiteral("2"));
        QVERIFY(!window->CheckBox1()->isChecked());
        QVERIFY(window->PushButton2()->isDefault());

        QTreeWidget* list = window->Listbox1();
        QVERIFY(list->isHeaderHidden());
        // The hidden second column holds the full path, while the first column shows only the
        // name.
        QVERIFY(list->isColumnHidden(1));
        QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("a.pdf"));
        QCOMPARE(list->topLevelItem(0)->text(1), QDir::toNativeSeparators(pathOf(QStringLiteral("a.pdf"))));
        // Rows are moved inside the list by dragging; a row never drops into another one.
        QCOMPARE(list->dragDropMode(), QAbstractItemView::InternalMove);
        QVERIFY(list->topLevelItem(0)->flags() & Qt::ItemIsDragEnabled);
        QVERIFY(!(list->topLevelItem(0)->flags() & Qt::ItemIsDropEnabled));

        // The list grows with the height; the buttons and the group keep to the bottom.
        window->show();
        // At 700 high, 200 more than the minimum, the list grows to 507 and the controls keep
        // their distance from the bottom. For example, the Stamp button ends at 660 + 20 = 680,
        // which is 20 above the edge.
        window->resize(400, 700);
        QCOMPARE(list->height(), 507);
        QCOMPARE(window->PushButton2()->geometry(), QRect(280, 660, 100, 20));
        QCOMPARE(window->GroupBox1()->y(), 571);
        QCOMPARE(window->PushButton1()->y(), 539);
    }

    void sortThenStampInListOrder()
    {
        makeWindow({QStringLiteral("b.pdf"), QStringLiteral("A.pdf"), QStringLiteral("c.pdf"),
                    QStringLiteral("10.pdf"), QStringLiteral("2.pdf")});
        QTest::mouseClick(window->PushButton1(), Qt::LeftButton);
        // Numbers in natural order (2 before 10), then names alphabetically with case ignored (A,
        // b, c).
        const QStringList order = {QStringLiteral("2.pdf"), QStringLiteral("10.pdf"), QStringLiteral("A.pdf"),
                                   QStringLiteral("b.pdf"), QStringLiteral("c.pdf")};
        QCOMPARE(vellox_test::rowNames(window), order);

        // Options set just before stamping; every row must then be handed 3 with strip on.
        window->TextField1()->setText(QStringLiteral("3"));
        window->CheckBox1()->setChecked(true);
        // Watched separately, because the window deletes itself after the run.
        QPointer<List_to_stamp> alive(window);
        QTest::mouseClick(window->PushButton2(), Qt::LeftButton);

        QStringList expected;
        for (const QString& name : order)
            expected << pathOf(name);  // each name kept its own path
        QCOMPARE(stampedPaths(), expected);
        // Every row of one run is handed the same options.
        for (const Seen& s : seen) {
            QVERIFY(s.strip);
            QCOMPARE(s.count, 3);
            QVERIFY(s.guarded);
            QCOMPARE(s.run, seen.first().run);
        }
        // The main window keeps the option for the next files-to-stamp window.
        Window1* main = Window1::instance();
        QVERIFY(main->lastStrip.fl_delete_FXC);
        QCOMPARE(main->lastStrip.nb_cara_todel, 3);
        // The guard is released once the run ends.
        QVERIFY(!RunGuard::runInProgress());
        QVERIFY(!window->isVisible());
        QCOMPARE(window->Listbox1()->topLevelItemCount(), 5);  // rows are not removed
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!alive);  // a hidden window is never shown again
    }

    void rowMovedToTopIsStampedFirst()
    {
        makeWindow({QStringLiteral("one.pdf"), QStringLiteral("two.pdf"), QStringLiteral("three.pdf")});
        // What an internal drag does to the list: the row is taken out and put back above.
        QTreeWidget* list = window->Listbox1();
        // Moves the third row (three.pdf) to the top, giving the order three, one, two.
        list->insertTopLevelItem(0, list->takeTopLevelItem(2));
        // Shown modally, as the open command does: Return presses "Stamp",
        // which ends the modal loop.
        QTimer::singleShot(0, window, [this] { QTest::keyClick(window, Qt::Key_Return); });
        // Watchdog: ends the loop with -1, so a window that ignores Return fails the Accepted
        // check instead of hanging.
        QTimer::singleShot(5000, window, [this] { window->done(-1); });
        QCOMPARE(window->exec(), int(QDialog::Accepted));
        QCOMPARE(stampedPaths(), QStringList({pathOf(QStringLiteral("three.pdf")), pathOf(QStringLiteral("one.pdf")),
                                              pathOf(QStringLiteral("two.pdf"))}));
    }

    void countAndFrameStored_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<qint64>("count");
        QTest::newRow("plain") << QStringLiteral("3") << true << qint64(3);
        // Only the leading number is read; any text after it is ignored.
        QTest::newRow("number then text") << QStringLiteral("3 chars") << true << qint64(3);
        // A decimal is cut to its integer part, so 2.9 gives 2.
        QTest::newRow("truncated") << QStringLiteral("2.9") << false << qint64(2);
        // Without a leading number the count is 0.
        QTest::newRow("no number") << QStringLiteral("abc") << true << qint64(0);
        QTest::newRow("empty") << QString() << false << qint64(0);
        // Leading blanks are skipped before the number is read.
        QTest::newRow("leading blanks") << QStringLiteral("  4") << true << qint64(4);
    }
    void countAndFrameStored()
    {
        QFETCH(QString, field);
        QFETCH(bool, checked);
        QFETCH(qint64, count);
        makeWindow({QStringLiteral("a.pdf"), QStringLiteral("b.pdf")});
        // The frame is set so that the saved x, y and height can be checked.
        window->setGeometry(300, 100, 400, 700);
        window->TextField1()->setText(field);
        window->CheckBox1()->setChecked(checked);
        // Calls the Stamp handler directly, without showing the window.
        window->PushButton2_Action();

        Window1* main = Window1::instance();
        QCOMPARE(main->lastStrip.nb_cara_todel, count);
        QCOMPARE(main->lastStrip.fl_delete_FXC, checked);
        QCOMPARE(main->x_LTS, 300);
        QCOMPARE(main->y_LTS, 100);
        QCOMPARE(main->h_LTS, 700);
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen.first().count, count);
    }

    void undoStampsNothing()
    {
        makeWindow({QStringLiteral("a.pdf"), QStringLiteral("b.pdf")});
        window->setGeometry(300, 100, 400, 700);
        window->TextField1()->setText(QStringLiteral("5"));
        window->CheckBox1()->setChecked(true);
        window->show();
        QTest::keyClick(window, Qt::Key_Escape);  // the cancel button

        QVERIFY(seen.isEmpty());
        QVERIFY(!window->isVisible());
        // Cancel empties the list and stamps nothing.
        QCOMPARE(window->Listbox1()->topLevelItemCount(), 0);
        Window1* main = Window1::instance();
        // The stored options and frame keep the values from init, so cancelling saved nothing.
        QCOMPARE(main->lastStrip.nb_cara_todel, 2);
        QVERIFY(!main->lastStrip.fl_delete_FXC);
        QCOMPARE(main->x_LTS, 200);
        QCOMPARE(main->y_LTS, 150);
        QCOMPARE(main->h_LTS, 500);
    }

    void buttonsRefusedWhileARunIsUnderWay()
    {
        makeWindow({QStringLiteral("a.pdf"), QStringLiteral("b.pdf")});
        // A second window over the same file, with its own counter, to see whether a run in one
        // window blocks the other.
        List_to_stamp* other = new List_to_stamp;
        other->addFile(pathOf(QStringLiteral("a.pdf")));
        int otherRuns = 0;
        other->setStamper([&](DragItem&, stamping::ListRun&) { ++otherRuns; });

        // While the first row is stamped (a modal dialog of the run lets events
        // through), the user presses both windows' buttons.
        window->setStamper([&](DragItem& item, stamping::ListRun& run) {
            seen.append({item.FolderItem(), false, 0, RunGuard::runInProgress(), &run});
            // Only on the first row, so the clicks happen in the middle of the run and are not
            // repeated.
            if (seen.size() == 1) {
                window->PushButton2()->click();
                window->PushButton3()->click();
                other->PushButton2()->click();
                other->PushButton3()->click();
            }
        });
        window->PushButton2_Action();

        // The nested clicks neither started a second pass nor cancelled the run: each row was
        // stamped exactly once.
        QCOMPARE(stampedPaths(), QStringList({pathOf(QStringLiteral("a.pdf")), pathOf(QStringLiteral("b.pdf"))}));
        QCOMPARE(otherRuns, 0);
        // The other window's Cancel did not empty its list.
        QCOMPARE(other->Listbox1()->topLevelItemCount(), 1);
        // Each of the four refused clicks produces one beep.
        QCOMPARE(desk.count(QStringLiteral("beep")), 4);
        QVERIFY(!RunGuard::runInProgress());

        // Once the run is over the other window works again.
        other->PushButton2_Action();
        QCOMPARE(otherRuns, 1);
        delete other;
    }
};

VELLOX_TEST(TestListToStamp)
#include "test_list_to_stamp.moc"

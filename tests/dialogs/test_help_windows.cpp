/*
 * Tests the help and option windows opened from the main window's "?" buttons: the incrementing
 * choice, the page-list syntax table and the file-name composition help. Each window is obtained
 * through a function that has the same name as its class, so the tests write class Options_Inc and
 * the like wherever the type is meant. Closing is checked both with clicks and keys on a shown
 * window and by running the window modally through execWith. In both cases a closed window is
 * expected to be deleted, and the next call is expected to build a new one. Globals::option_Inc is
 * the setting the incrementing dialog reads when it opens and writes on each click.
 */
#include "shared/globals.h"
#include "shared/translation.h"
#include "dialogs/options_inc.h"
#include "dialogs/options_namefiles.h"
#include "dialogs/options_pages.h"
#include "vellox_test.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

// Runs the dialog modally as the main window's "?" buttons do; `whileOpen`
// runs inside the modal loop. Returns false when the dialog did not end.
template <typename Dialog>
bool execWith(Dialog* dialog, std::function<void(Dialog*)> whileOpen)
{
    // The guard turns null when the dialog deletes itself; that is how a closed window is
    // recognised.
    QPointer<Dialog> guard(dialog);
    bool ran = false;
    // A zero-delay timer fires only once exec has entered its event loop, so whileOpen acts on a
    // running modal dialog. The reference captures stay valid because exec blocks until that loop
    // ends.
    QTimer::singleShot(0, dialog, [&] {
        ran = true;
        whileOpen(dialog);
    });
    // A watchdog so that a dialog that refuses to close fails instead of hanging.
    QTimer::singleShot(5000, dialog, [dialog] { dialog->done(-1); });
    const int result = dialog->exec();
    // Succeeds only if whileOpen ran, the watchdog did not end the loop with -1, and the dialog
    // was deleted. Both timers are bound to the dialog, so they are dropped if it has been
    // deleted.
    return ran && result != -1 && !guard;
}

// Delivers pending deferred deletes, since closed windows here are deleted that way.
void deleteClosed()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

class TestHelpWindows : public VelloxTestCase
{
    Q_OBJECT
private slots:
    void incrementingOptionsOpenOnCurrentChoice_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("selected");  // -1: none
        QTest::newRow("first member") << 0 << 0;
        QTest::newRow("automatic") << 1 << 1;
        QTest::newRow("second member") << 2 << 2;
        // An option beyond the three buttons leaves all of them unchecked.
        QTest::newRow("out of range") << 5 << -1;
    }
    void incrementingOptionsOpenOnCurrentChoice()
    {
        QFETCH(int, option);
        QFETCH(int, selected);
        // Set before the dialog is created, because it shows the stored choice when it opens.
        Globals::option_Inc = option;
        auto* dialog = Options_Inc();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(dialog->inc_RButton(i)->isChecked(), i == selected);
        QCOMPARE(Options_Inc(), dialog);  // one live instance

        // Closing with OK without a click keeps whatever the setting held.
        QVERIFY(execWith<class Options_Inc>(dialog, [](class Options_Inc* d) { d->PushButton1()->click(); }));
        QCOMPARE(Globals::option_Inc, option);
    }

    void incrementingOptionsStoreEachClickAtOnce()
    {
        Globals::option_Inc = 1;
        auto* dialog = Options_Inc();
        dialog->show();
        // Each click writes the setting at once, before OK is pressed.
        QTest::mouseClick(dialog->inc_RButton(2), Qt::LeftButton);
        QCOMPARE(Globals::option_Inc, 2);
        QTest::mouseClick(dialog->inc_RButton(0), Qt::LeftButton);
        QCOMPARE(Globals::option_Inc, 0);
        // The buttons are exclusive: choosing 0 unchecks 2.
        QVERIFY(!dialog->inc_RButton(2)->isChecked());

        // Return presses OK; the dialog is gone and the next opening is a fresh
        // one that shows the new choice.
        QPointer<class Options_Inc> first(dialog);
        // Return triggers the default OK button.
        QTest::keyClick(dialog, Qt::Key_Return);
        deleteClosed();
        QVERIFY(!first);
        QCOMPARE(Globals::option_Inc, 0);
        auto* again = Options_Inc();
        QVERIFY(again->inc_RButton(0)->isChecked());
        QVERIFY(!again->inc_RButton(1)->isChecked());
        // Calling the OK handler directly closes the second dialog, and the flush that follows
        // deletes it, so no instance outlives the test.
        again->PushButton1_Action();
        deleteClosed();
    }

    void incrementingOptionsTexts()
    {
        auto* dialog = Options_Inc();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Incrementing options"));
        QCOMPARE(dialog->Label6()->text(), QStringLiteral("Automatic*"));
        QCOMPARE(dialog->Label(5)->text(), QStringLiteral("B-1 -> C-1  -  6.c -> 7.a"));
        QCOMPARE(dialog->Label(7)->text(), QStringLiteral("B-x -> B-(x+1+nb pages stamped)"));
        QCOMPARE(dialog->inc_RButton(1)->text(), QStringLiteral("Automatic"));
        QCOMPARE(dialog->PushButton1()->text(), QStringLiteral("OK"));
        QVERIFY(dialog->PushButton1()->isDefault());
        QVERIFY(!(dialog->windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(dialog->size(), QSize(560, 372));
        // Equal minimum and maximum sizes fix the dialog at 560 x 372.
        QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
        // Deleted directly, since it was never shown or closed.
        delete dialog;
    }

    void pageListHelpShowsItsTableAndClosesWithOk()
    {
        auto* window = Options_Pages();
        QCOMPARE(window->windowTitle(), Translation::dc_options_Num_Pages());
        // The table, read row by row: three headings, then each option's name, example and
        // resulting pages. For example, 2+3/15 starts at 2, steps by 3 and stops at 15, giving 2,
        // 5, 8, 11, 14. The second Increment example has no option name, and the last label is a
        // translated note.
        const QString expected[18] = {
            QStringLiteral("Options :"), QStringLiteral("Examples :"), QStringLiteral("Stamped pages :"),
            QStringLiteral("Simple list"), QStringLiteral("1-4-6-7-10"), QStringLiteral("1, 4, 6, 7, 10"),
            QStringLiteral("Interval"), QStringLiteral("2>10"), QStringLiteral("2, 3, 4, 5, 6, 7, 8, 9, 10"),
            QStringLiteral("Increment"), QStringLiteral("2+3/15"), QStringLiteral("2, 5, 8, 11, 14"),
            QStringLiteral("2+3"), QStringLiteral("2, 5, 8, 11, 14, 17, etc..."),
            QStringLiteral("Combined"), QStringLiteral("1-3>7-10+5/30-31"),
            QStringLiteral("1, 3, 4, 5, 6, 7, 10, 15, 20, 25, 30, 31"),
            Translation::dc_option6()};
        // Labels are numbered from 1, so expected[i - 1] pairs with Label(i), and the object names
        // follow the same numbering.
        for (int i = 1; i <= 18; ++i) {
            QLabel* label = window->Label(i);
            QCOMPARE(label->text(), expected[i - 1]);
            QCOMPARE(label->objectName(), QStringLiteral("Label%1").arg(i));
            // Only the three column headings are bold and underlined.
            const bool heading = i <= 3;
            QCOMPARE(label->font().bold(), heading);
            QCOMPARE(label->font().underline(), heading);
        }
        // Row 4 (top 148) has nothing in the option column.
        for (QLabel* label : window->findChildren<QLabel*>())
            QVERIFY(!(label->x() == 20 && label->y() == 148));
        QVERIFY(window->Label18()->wordWrap());
        QCOMPARE(window->size(), QSize(598, 306));

        // Return closes the window through its default OK, and execWith then confirms that it was
        // deleted.
        QVERIFY(execWith<class Options_Pages>(window, [](class Options_Pages* w) {
            QTest::keyClick(w, Qt::Key_Return);
        }));
        auto* again = Options_Pages();
        // A new instance, built after the old one was deleted, shows the same table.
        QCOMPARE(again->Label(17)->text(), expected[16]);
        delete again;
    }

    void fileNameHelpShowsItsTextsAndClosesWithOk()
    {
        auto* window = Options_NameFiles();
        QCOMPARE(window->windowTitle(), QStringLiteral("File name composition"));
        QCOMPARE(window->Label1()->text(), Translation::dc_file_name1());
        QCOMPARE(window->Label2()->text(), Translation::dc_file_name2());
        QCOMPARE(window->Label3()->text(),
                 QStringLiteral("For example, if you specify \"Piece n°#x - #f\", the stamped file names will "
                                "look like \"Piece n°1 - original_file_name\"."));
        QCOMPARE(window->Label4()->text(), Translation::dc_file_name4());
        // The fourth text runs over more than one line through an embedded newline.
        QVERIFY(window->Label4()->text().contains(QLatin1Char('\n')));
        QCOMPARE(window->PushButton1()->text(), QStringLiteral("OK"));
        QVERIFY(!(window->windowFlags() & Qt::WindowCloseButtonHint));

        QVERIFY(execWith<class Options_NameFiles>(window, [](class Options_NameFiles* w) {
            w->PushButton1()->click();
        }));
        auto* again = Options_NameFiles();
        QVERIFY(again != nullptr);
        QCOMPARE(again->Label1()->text(), Translation::dc_file_name1());
        delete again;
    }
};

VELLOX_TEST(TestHelpWindows)
#include "test_help_windows.moc"

/*
 * Checks the application object: its version numbers, the shared menu bar, putting the list of
 * stamped pieces on the clipboard at quit, the list window following its menu check mark, the
 * About box, and the order windows close in at quit. Each test gets a new App and a new list
 * window, registered in Globals::mWindow_List, and destroys both afterwards. The user-facing
 * messages go through a ScriptedDesktop, so each test can say which messages it expects and read
 * what they said.
 */
#include "app/app.h"
#include "shared/globals.h"
#include "app/menubar1.h"
#include "shared/translation.h"
#include "dialogs/about_box.h"
#include "dialogs/window_list.h"
#include "vellox_test.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QPushButton>
#include <QTimer>

namespace {
// Stands in for the main window: records what it sees when it closes.
class FakeMainWindow : public QWidget
{
public:
    // refuse makes closeEvent ignore the close, so a quit must stop; closes counts close events,
    // and listShownAtClose records whether the list window was still visible at that moment.
    bool refuse = false;
    int closes = 0;
    bool listShownAtClose = false;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        ++closes;
        listShownAtClose = Globals::mWindow_List && Globals::mWindow_List->isVisible();
        if (refuse)
            e->ignore();
        else
            e->accept();
    }
};
}  // namespace

class TestApp : public VelloxTestCase
{
    Q_OBJECT
private:
    std::unique_ptr<App> app;
    std::unique_ptr<Window_list> list;

private slots:
    void init()
    {
        VelloxTestCase::init();
        // Each test starts with an App and list window that no earlier test has touched.
        app = std::make_unique<App>();
        list = std::make_unique<Window_list>();
        Globals::mWindow_List = list.get();
    }
    void cleanup()
    {
        list.reset();
        app.reset();
        VelloxTestCase::cleanup();
    }

    void versionAndSharedMenuBar()
    {
        QCOMPARE(App::instance(), app.get());
        QCOMPARE(App::ShortVersion(), QStringLiteral("2.75"));
        QCOMPARE(App::LongVersion(), QStringLiteral("2.75"));
        // The version "2.75" splits into major 2, minor 7 and bug 5.
        QCOMPARE(QList<int>({App::MajorVersion, App::MinorVersion, App::BugVersion}), QList<int>({2, 7, 5}));
        QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("2.75"));
        QCOMPARE(app->menuBar(), MenuBar1::instance());
        QCOMPARE(EditListPieces(), MenuBar1::instance()->item(QStringLiteral("EditListPieces")));
        QVERIFY(!EditListPieces()->isChecked());
    }

    // At quit the list of stamped pieces goes on the clipboard. Where the
    // clipboard outlives the application the message says it was copied;
    // where it does not, the message says so and shows the list to copy.
    void clipboardAtQuit_data()
    {
        QTest::addColumn<QString>("pieces");
        QTest::addColumn<bool>("kept");
        const QString pieces = QStringLiteral("Piece 1 - brief\nPiece 2 - annex.pdf contract\n");
        QTest::newRow("pieces stamped, clipboard kept") << pieces << true;
        QTest::newRow("pieces stamped, no clipboard manager") << pieces << false;
        // With no pieces, no message is expected and the clipboard must keep the text it already
        // held.
        QTest::newRow("nothing stamped") << QString() << false;
    }
    void clipboardAtQuit()
    {
        QFETCH(QString, pieces);
        QFETCH(bool, kept);
        // The clipboard is filled first so that the row with no pieces can prove Event_Close
        // leaves it untouched.
        QGuiApplication::clipboard()->setText(QStringLiteral("held before"));
        Globals::list_pieces = pieces;
        desk.clipboardKept = kept;
        QString onClipboardWhileShown;
        // Records the clipboard text at the moment the message with text is shown, proving the
        // list is already on the clipboard while the user reads it.
        struct Watch : ScriptedDesktop {
            QString* seen = nullptr;
            void messageWithText(const QString& text, const QString& content) override
            {
                *seen = QGuiApplication::clipboard()->text();
                ScriptedDesktop::messageWithText(text, content);
            }
        } watch;
        watch.seen = &onClipboardWhileShown;
        watch.clipboardKept = kept;
        // The desktop is swapped only for the close and restored right after, so the later checks
        // and cleanup use the usual desktop.
        Desktop::setInstance(&watch);
        if (!pieces.isEmpty())
            watch.expect(kept ? ScriptedDesktop::Message : ScriptedDesktop::MessageWithText);
        app->Event_Close();
        Desktop::setInstance(&desk);
        QCOMPARE(watch.unexpected, QStringList());
        QCOMPARE(QGuiApplication::clipboard()->text(), pieces.isEmpty() ? QStringLiteral("held before") : pieces);
        QCOMPARE(watch.texts(QStringLiteral("message")),
                 pieces.isEmpty() || !kept ? QStringList() : QStringList{Translation::dc_list_copied()});
        if (pieces.isEmpty() || kept) {
            QCOMPARE(watch.count(QStringLiteral("messageWithText")), 0);
            return;
        }
        QCOMPARE(watch.count(QStringLiteral("messageWithText")), 1);
        // The message with text is the last call, and its explanation carries the list to copy by
        // hand.
        const ScriptedDesktop::Call& told = watch.calls.last();
        QVERIFY2(told.text.contains(QStringLiteral("only until Vellox quits")), qPrintable(told.text));
        QCOMPARE(told.explanation, pieces);
        QCOMPARE(onClipboardWhileShown, pieces);
    }

    void listWindowFollowsTheCheckMark()
    {
        QAction* item = EditListPieces();
        item->trigger();  // as the user chooses it
        QVERIFY(list->isVisible());
        QVERIFY(item->isChecked());
        // A known frame is set so the end of the test can check that hiding and reshowing keep the
        // window's size.
        list->setGeometry(120, 140, 260, 330);
        const QRect frame = list->geometry();

        item->trigger();
        QVERIFY(!list->isVisible());
        QVERIFY(!item->isChecked());

        // The close box hides the window and clears the mark; the item shows it again.
        QVERIFY(app->_EditListPieces_Action());
        QVERIFY(list->isVisible());
        // close returns false: the close box only hides the window, which stays registered in
        // Globals::mWindow_List.
        QVERIFY(!list->close());
        QVERIFY(!list->isVisible());
        QVERIFY(!item->isChecked());
        QCOMPARE(Globals::mWindow_List, list.get());
        Globals::list_pieces = QStringLiteral("Piece 3 - late\n");
        item->trigger();
        QVERIFY(list->isVisible());
        QVERIFY(item->isChecked());
        QCOMPARE(list->geometry().size(), frame.size());
    }

    void listWindowMadeWhenMissing()
    {
        // Destroying the list window must clear Globals::mWindow_List, so the action has to make a
        // new one.
        list.reset();
        QVERIFY(!Globals::mWindow_List);
        QVERIFY(app->_EditListPieces_Action());
        QVERIFY(Globals::mWindow_List);
        QVERIFY(Globals::mWindow_List->isVisible());
        // The window the action made is handed to list, so cleanup destroys it.
        list.reset(Globals::mWindow_List);
    }

    void aboutIsModalAndHandled()
    {
        bool sawModal = false;
        // The zero timer fires inside the About box's modal loop; clicking PushButton2 ends that
        // loop, otherwise _MAbout_Action would not return.
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<WAbout*>(QApplication::activeModalWidget());
            sawModal = box && box->isModal() && box->isVisible();
            if (box)
                box->PushButton2()->click();
        });
        QVERIFY(app->_MAbout_Action());
        QVERIFY(sawModal);
    }

    // Quitting closes the main window first (it writes the preferences while
    // the list window still shows), then lets the list window close.
    void quitClosesTheMainWindowFirst()
    {
        FakeMainWindow main;
        main.show();
        app->setMainWindow(&main);
        EditListPieces()->trigger();
        QVERIFY(list->isVisible());

        MenuBar1::instance()->item(QStringLiteral("FileQuit"))->trigger();
        QCOMPARE(main.closes, 1);
        QVERIFY(main.listShownAtClose);
        QVERIFY(!main.isVisible());
        QVERIFY(App::isQuitting());
        // Once App::isQuitting is true, close really closes the list window.
        QVERIFY(list->close());  // closes for good, not hidden by its close handling
        // A close during quit leaves the check mark set, unlike the close box.
        QVERIFY(EditListPieces()->isChecked());
    }

    void quitStopsWhenTheMainWindowStaysOpen()
    {
        FakeMainWindow main;
        main.refuse = true;
        main.show();
        app->setMainWindow(&main);
        // requestQuit returns false when the main window refuses to close; the app is not
        // quitting, so the list window's close box still only hides it.
        QVERIFY(!app->requestQuit());
        QVERIFY(main.isVisible());
        QVERIFY(!App::isQuitting());
        list->show();
        QVERIFY(!list->close());
        QVERIFY(!list->isVisible());
    }
};

VELLOX_TEST(TestApp)
#include "test_app.moc"

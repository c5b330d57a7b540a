/*
 * Tests the single shared MenuBar1: its two menus and their entries in order by object name, each
 * entry's caption, shortcut, visibility, enabled and checked state, menu roles, keyboard letters
 * in every installed language, opening two Edit entries from the keyboard, and Edit entries acting
 * on a focused QLineEdit. Entries are reached through item() and menus through menu(), both by
 * object name. Tests that switch language install translation tables first and then delete the
 * instance, so that instance() is asked again under those tables. cleanup removes the tables and
 * deletes the instance after every test function.
 */
#include "app/menubar1.h"
#include "shared/translation.h"
#include "vellox_test.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QLocale>
#include <QMap>
#include <QMenu>
#include <QSignalSpy>

class TestMenuBar : public VelloxTestCase
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        // A test that built the menus in another language leaves English ones.
        Translation::removeTables();
        // Deleting the shared instance means the next call to instance() starts again, which the
        // language tests below also rely on.
        delete MenuBar1::instance();
        VelloxTestCase::cleanup();
    }

    void menusAndItemsInOrder()
    {
        // Two calls must give the same object: the bar is one shared instance.
        MenuBar1* bar = MenuBar1::instance();
        QCOMPARE(MenuBar1::instance(), bar);

        // The bar's own actions are its menu titles, with & before each keyboard letter.
        const QList<QAction*> titles = bar->actions();
        QCOMPARE(titles.size(), 2);
        QCOMPARE(titles[0]->text(), QStringLiteral("&File"));
        QCOMPARE(titles[1]->text(), QStringLiteral("&Edit"));
        // item() finds title actions by name as well as menu entries, so FileMenu resolves to the
        // File title action.
        QCOMPARE(bar->item(QStringLiteral("FileMenu")), titles[0]);
        QCOMPARE(bar->item(QStringLiteral("EditMenu")), titles[1]);

        // Collects the object names of a menu's actions in order, separators included, so the
        // comparison checks position as well as presence.
        auto names = [](QMenu* menu) {
            QStringList out;
            for (QAction* a : menu->actions())
                out << a->objectName();
            return out;
        };
        QCOMPARE(names(bar->menu(QStringLiteral("FileMenu"))),
                 QStringList({"FileOpen", "UntitledSeparator0", "LoadStampData", "SaveStampData",
                              "UntitledSeparator1", "FileQuit"}));
        QCOMPARE(names(bar->menu(QStringLiteral("EditMenu"))),
                 QStringList({"EditUndo", "UntitledMenu0", "EditCut", "EditCopy", "EditPaste", "EditClear",
                              "UntitledMenu4", "EditListPieces", "UntitledSeparator", "MAbout"}));
        // Unknown names give null, and menu() gives null for a name that belongs to a plain entry
        // rather than a menu.
        QVERIFY(!bar->item(QStringLiteral("NoSuchItem")));
        QVERIFY(!bar->menu(QStringLiteral("EditUndo")));
    }

    void captionsShortcutsAndVisibility_data()
    {
        // One row per entry of both menus in menu order; separators carry an empty caption and the
        // empty key sequence none.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("separator");
        const QKeySequence none;
        QTest::newRow("FileOpen") << "FileOpen" << "Stamp &pdf file(s)..." << QKeySequence(QStringLiteral("Ctrl+Shift+O")) << true << false;
        QTest::newRow("UntitledSeparator0") << "UntitledSeparator0" << "" << none << true << true;
        QTest::newRow("LoadStampData") << "LoadStampData" << "&Load stamp data..." << QKeySequence(QStringLiteral("Ctrl+O")) << true << false;
        QTest::newRow("SaveStampData") << "SaveStampData" << "&Save stamp data..." << QKeySequence(QStringLiteral("Ctrl+S")) << true << false;
        QTest::newRow("UntitledSeparator1") << "UntitledSeparator1" << "" << none << true << true;
        QTest::newRow("FileQuit") << "FileQuit" << "&Quit" << QKeySequence(QStringLiteral("Ctrl+Q")) << true << false;
        QTest::newRow("EditUndo") << "EditUndo" << "&Undo" << QKeySequence(QStringLiteral("Ctrl+Z")) << true << false;
        QTest::newRow("UntitledMenu0") << "UntitledMenu0" << "" << none << true << true;
        QTest::newRow("EditCut") << "EditCut" << "Cu&t" << QKeySequence(QStringLiteral("Ctrl+X")) << true << false;
        QTest::newRow("EditCopy") << "EditCopy" << "&Copy" << QKeySequence(QStringLiteral("Ctrl+C")) << true << false;
        QTest::newRow("EditPaste") << "EditPaste" << "&Paste" << QKeySequence(QStringLiteral("Ctrl+V")) << true << false;
        QTest::newRow("EditClear") << "EditClear" << "&Delete" << none << true << false;
        // UntitledMenu4 is the only row marked hidden, so it is also the only one expected
        // disabled.
        QTest::newRow("UntitledMenu4") << "UntitledMenu4" << "" << none << false << true;
        QTest::newRow("EditListPieces") << "EditListPieces" << "&List of pieces" << none << true << false;
        QTest::newRow("UntitledSeparator") << "UntitledSeparator" << "" << none << true << true;
        QTest::newRow("MAbout") << "MAbout" << "&About..." << none << true << false;
    }
    void captionsShortcutsAndVisibility()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QKeySequence, shortcut);
        QFETCH(bool, visible);
        QFETCH(bool, separator);
        QAction* a = MenuBar1::instance()->item(name);
        QVERIFY(a);
        QCOMPARE(a->isSeparator(), separator);
        // Separator text is not compared; the empty caption in those rows is never read.
        if (!separator)
            QCOMPARE(a->text(), caption);
        // For entries without a shortcut the expected value is the empty QKeySequence, so any
        // assigned shortcut fails the row.
        QCOMPARE(a->shortcut(), shortcut);
        QCOMPARE(a->isVisible(), visible);
        QCOMPARE(a->isEnabled(), visible);  // a hidden item is never chosen
        // No entry starts checked, the checkable EditListPieces included.
        QVERIFY(!a->isChecked());
    }

    void roles()
    {
        MenuBar1* bar = MenuBar1::instance();
        // QuitRole and AboutRole let Qt move these entries into the platform's application menu
        // where there is one; EditCopy keeps NoRole and stays put.
        QCOMPARE(bar->item(QStringLiteral("FileQuit"))->menuRole(), QAction::QuitRole);
        QCOMPARE(bar->item(QStringLiteral("MAbout"))->menuRole(), QAction::AboutRole);
        QCOMPARE(bar->item(QStringLiteral("EditCopy"))->menuRole(), QAction::NoRole);
        QVERIFY(bar->item(QStringLiteral("EditListPieces"))->isCheckable());
    }

    // Each menu title and item has one keyboard letter, and no two items of
    // one menu (nor the two titles) share a letter, in each language.
    void everyItemHasALetterOfItsOwn_data() { vellox_test::addLanguageRows(); }
    // Runs once per language row; the bar is rebuilt after the tables are installed, so its texts
    // are in that language.
    void everyItemHasALetterOfItsOwn()
    {
        QFETCH(QString, locale);
        Translation::installTables(QLocale(locale));
        delete MenuBar1::instance();
        MenuBar1* bar = MenuBar1::instance();
        QStringList faults;
        // Checks one list of actions; taken is local to each call, so a letter only clashes within
        // one menu or among the titles.
        auto check = [&faults](const QList<QAction*>& actions) {
            QMap<QKeySequence, QString> taken;
            for (QAction* a : actions) {
                // Separators and hidden entries such as UntitledMenu4 have no letter to check.
                if (a->isSeparator() || !a->isVisible())
                    continue;
                const QString text = a->text();
                // Counts single ampersands: each literal && holds two '&' characters, so it is
                // subtracted twice. Example: "Save && &Close" has three '&' and one "&&", giving 3
                // - 2 = 1 mark.
                const int marks = int(text.count(QLatin1Char('&'))) - 2 * int(text.count(QStringLiteral("&&")));
                // mnemonic() gives Alt plus the marked letter, or an empty sequence when there is
                // none, so equal letters meet as equal keys in taken.
                const QKeySequence letter = QKeySequence::mnemonic(text);
                if (marks != 1 || letter.isEmpty())
                    faults << text + QStringLiteral(": no single letter");
                else if (taken.contains(letter))
                    faults << text + QStringLiteral(" shares its letter with ") + taken.value(letter);
                else
                    taken.insert(letter, text);
            }
        };
        // The titles form one group and each menu another.
        check(bar->actions());
        check(bar->menu(QStringLiteral("FileMenu"))->actions());
        check(bar->menu(QStringLiteral("EditMenu"))->actions());
        // All faults are gathered before failing, so one run names every clashing text.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // "About..." and "List of pieces" are reached with Alt and the menu's
    // letter, then the item's letter.
    void aboutAndListOfPiecesFromTheKeyboard_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("menuKey");
        QTest::addColumn<int>("itemKey");
        QTest::addColumn<QString>("item");
        // Each row gives the Alt letter that opens Edit in that language and the letter that then
        // picks the entry.
        QTest::newRow("English about") << "en_US" << int(Qt::Key_E) << int(Qt::Key_A) << "MAbout";
        QTest::newRow("English list") << "en_US" << int(Qt::Key_E) << int(Qt::Key_L) << "EditListPieces";
        QTest::newRow("French about") << "fr_FR" << int(Qt::Key_D) << int(Qt::Key_P) << "MAbout";
        QTest::newRow("French list") << "fr_FR" << int(Qt::Key_D) << int(Qt::Key_L) << "EditListPieces";
    }
    void aboutAndListOfPiecesFromTheKeyboard()
    {
        QFETCH(QString, locale);
        QFETCH(int, menuKey);
        QFETCH(int, itemKey);
        QFETCH(QString, item);
        Translation::installTables(QLocale(locale));
        delete MenuBar1::instance();
        // setMenuBar below makes this window the owner of the bar.
        QMainWindow window;
        MenuBar1* bar = MenuBar1::instance();
        window.setMenuBar(bar);
        window.setCentralWidget(new QLineEdit(&window));
        window.show();
        // Key clicks only reach an active window, so the test waits for activation before pressing
        // anything.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The spy exists before any key is pressed, so the single trigger is counted.
        QSignalSpy chosen(bar->item(item), &QAction::triggered);
        // Alt with the menu's letter opens Edit; the popup shows asynchronously, hence the polling
        // QTRY_VERIFY.
        QTest::keyClick(&window, Qt::Key(menuKey), Qt::AltModifier);
        QMenu* edit = bar->menu(QStringLiteral("EditMenu"));
        QTRY_VERIFY(edit->isVisible());
        // The entry's letter goes to the open menu itself, which triggers the entry and closes the
        // menu.
        QTest::keyClick(edit, Qt::Key(itemKey));
        QCOMPARE(chosen.count(), 1);
        QTRY_VERIFY(!edit->isVisible());
    }

    // Undo, Cut, Copy, Paste and Delete act on the focused text field.
    void editItemsActOnTheFocusedField()
    {
        // The bar is not attached to this window: its Edit entries are triggered directly and
        // still reach the field that has focus.
        QMainWindow window;
        auto* field = new QLineEdit(QStringLiteral("exhibit"), &window);
        window.setCentralWidget(field);
        window.show();
        QApplication::setActiveWindow(&window);
        field->setFocus();
        // The Edit entries act on the focus widget, so the test waits until focus has really
        // moved.
        QVERIFY(QTest::qWaitFor([&] { return QApplication::focusWidget() == field; }));
        MenuBar1* bar = MenuBar1::instance();
        field->selectAll();
        // Cut takes the whole selection, leaving the field empty; Paste then puts the same text
        // back.
        bar->item(QStringLiteral("EditCut"))->trigger();
        QCOMPARE(field->text(), QString());
        bar->item(QStringLiteral("EditPaste"))->trigger();
        QCOMPARE(field->text(), QStringLiteral("exhibit"));
        field->selectAll();
        // EditClear has no shortcut but removes the selected text when triggered.
        bar->item(QStringLiteral("EditClear"))->trigger();
        QCOMPARE(field->text(), QString());
        // Undo reverses only the last change, the deletion, so the text is back as before.
        bar->item(QStringLiteral("EditUndo"))->trigger();
        QCOMPARE(field->text(), QStringLiteral("exhibit"));
    }
};

VELLOX_TEST(TestMenuBar)
#include "test_menubar.moc"

#pragma once
// The application's one menu bar, with the File and Edit menus. It only builds
// the items (name, caption, shortcut, visibility); the handlers are bound to the
// items by name elsewhere: the main window binds the File commands, the
// application object "List of pieces" and "About...". Each caption carries its
// keyboard letter ("&File"), so that every menu and item opens with Alt and
// letters; no two items of one menu share a letter.

#include <QMenuBar>
#include <QStringList>

class QAction;
class QMenu;

class MenuBar1 : public QMenuBar
{
    Q_OBJECT
public:
    // The shared menu bar, built on first use. The main window takes it as its
    // menu bar; when that window (its owner) is gone, the next call builds a new one.
    static MenuBar1* instance();

    // The item called `name` ("FileOpen", "EditListPieces", "MAbout", ...; the
    // title items "FileMenu" and "EditMenu" and the separators too); nullptr
    // when there is no such item.
    QAction* item(const QString& name) const;
    // The menu called "FileMenu" or "EditMenu"; nullptr for any other name.
    QMenu* menu(const QString& name) const;
    // Every item's name, in the order of the menus.
    QStringList itemNames() const;

    // Build the File menu and the Edit menu.
    void Untitled0();
    void Untitled1();

private:
    MenuBar1();
    QMenu* addTitle(const QString& name, const QString& caption);
    QAction* addItem(QMenu* menu, const QString& name, const QString& caption,
                     const QKeySequence& shortcut = QKeySequence(), bool visible = true);
    QAction* addSeparatorItem(QMenu* menu, const QString& name, bool visible = true);
    // Undo, Cut, Copy, Paste and Delete act on the focused text field.
    void bindEditCommand(QAction* action, const char* command);

    QStringList m_names;
};

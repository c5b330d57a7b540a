// The main window's menu items: the three File-menu commands it answers itself,
// and one accessor per item of the menu bar.

#include "main_window/window1.h"

#include "app/menubar1.h"

#include <QAction>

// Every accessor below goes through here: the window's menu widget is cast to MenuBar1 and asked
// for the item by name; when the menu widget is not a MenuBar1, or there is none, the answer is
// null, so callers test the pointer before use.
QAction* Window1::menuItem(const QString& name) const
{
    // The window's menu bar is the application's shared one.
    auto* bar = qobject_cast<MenuBar1*>(menuWidget());
    return bar ? bar->item(name) : nullptr;
}

// Only the three File commands that the window answers itself are bound; an item the bar does not
// give back is skipped, and the bool each handler returns is dropped by the signal connection.
void Window1::AddMenuHandlers()
{
    // Binding twice keeps one binding: a command never runs twice for one choice.
    if (QAction* item = FileOpen())
        connect(item, &QAction::triggered, this, &Window1::_FileOpen_Action, Qt::UniqueConnection);
    if (QAction* item = LoadStampData())
        connect(item, &QAction::triggered, this, &Window1::_LoadStampData_Action, Qt::UniqueConnection);
    if (QAction* item = SaveStampData())
        connect(item, &QAction::triggered, this, &Window1::_SaveStampData_Action, Qt::UniqueConnection);
}

// One accessor per menu-bar item, each a lookup by a fixed name; like menuItem, it can return
// null.
QAction* Window1::EditMenu() const { return menuItem(QStringLiteral("EditMenu")); }
QAction* Window1::MAbout() const { return menuItem(QStringLiteral("MAbout")); }
QAction* Window1::UntitledSeparator() const { return menuItem(QStringLiteral("UntitledSeparator")); }
// load_stamp_data ticks this item when the preferences show the list-of-pieces window.
QAction* Window1::EditListPieces() const { return menuItem(QStringLiteral("EditListPieces")); }
QAction* Window1::UntitledMenu4() const { return menuItem(QStringLiteral("UntitledMenu4")); }
QAction* Window1::EditClear() const { return menuItem(QStringLiteral("EditClear")); }
QAction* Window1::EditPaste() const { return menuItem(QStringLiteral("EditPaste")); }
QAction* Window1::EditCopy() const { return menuItem(QStringLiteral("EditCopy")); }
QAction* Window1::EditCut() const { return menuItem(QStringLiteral("EditCut")); }
QAction* Window1::UntitledMenu0() const { return menuItem(QStringLiteral("UntitledMenu0")); }
QAction* Window1::EditUndo() const { return menuItem(QStringLiteral("EditUndo")); }
QAction* Window1::FileMenu() const { return menuItem(QStringLiteral("FileMenu")); }
QAction* Window1::FileQuit() const { return menuItem(QStringLiteral("FileQuit")); }
QAction* Window1::UntitledSeparator1() const { return menuItem(QStringLiteral("UntitledSeparator1")); }
QAction* Window1::SaveStampData() const { return menuItem(QStringLiteral("SaveStampData")); }
QAction* Window1::LoadStampData() const { return menuItem(QStringLiteral("LoadStampData")); }
QAction* Window1::UntitledSeparator0() const { return menuItem(QStringLiteral("UntitledSeparator0")); }
QAction* Window1::FileOpen() const { return menuItem(QStringLiteral("FileOpen")); }

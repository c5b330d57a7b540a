/*
 * Builds the one shared menu bar: the private constructor fills the File menu and then the Edit
 * menu, and instance() builds a new bar whenever the guarded pointer has gone null. Every title,
 * item and separator gets an object name that is also appended to m_names, so item() and
 * itemNames() see exactly what the builders added, in that order. Items carry only caption,
 * shortcut, visibility and role. The Edit commands act on whichever text field has focus; every
 * other handler is attached by name from outside.
 */
#include "app/menubar1.h"

#include "shared/translation.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace {
// QPointer clears itself when the bar is deleted, for instance together with a window that took it
// as its menu bar, so instance() then builds a new bar instead of returning a dangling pointer.
QPointer<MenuBar1> shared;

// Runs an edit command on the focused text field, if any.
void editFocused(const char* command)
{
    QWidget* focus = QApplication::focusWidget();
    const QByteArray cmd(command);
    // With no focused widget, or one that is not a text field, every cast yields nullptr and
    // nothing runs. QLineEdit gets "del" through its own del(); undo, cut, copy and paste are
    // invoked on it by name.
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        if (cmd == "del")
            line->del();
        else
            QMetaObject::invokeMethod(line, command);
        return;
    }
    // One generic lambda serves both text edit classes, since each offers isReadOnly() and
    // textCursor(); deleting removes only the selection and leaves a read-only field untouched.
    auto run = [&](auto* edit) {
        if (cmd == "del") {
            if (!edit->isReadOnly())
                edit->textCursor().removeSelectedText();
        } else {
            QMetaObject::invokeMethod(edit, command);
        }
    };
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focus))
        run(plain);
    else if (auto* rich = qobject_cast<QTextEdit*>(focus))
        run(rich);
}
}  // namespace

MenuBar1* MenuBar1::instance()
{
    if (!shared)
        shared = new MenuBar1;
    return shared;
}

MenuBar1::MenuBar1()
{
    setObjectName(QStringLiteral("MenuBar1"));
    Untitled0();
    Untitled1();
}

// Naming the menu's title action as well as the menu lets item() find "FileMenu" and "EditMenu"
// among the actions.
QMenu* MenuBar1::addTitle(const QString& name, const QString& caption)
{
    QMenu* m = addMenu(caption);
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    m_names << name;
    return m;
}

QAction* MenuBar1::addItem(QMenu* menu, const QString& name, const QString& caption,
                           const QKeySequence& shortcut, bool visible)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    a->setShortcut(shortcut);
    a->setVisible(visible);
    // Only the quit and about items may move to a platform menu.
    a->setMenuRole(QAction::NoRole);
    m_names << name;
    return a;
}

QAction* MenuBar1::addSeparatorItem(QMenu* menu, const QString& name, bool visible)
{
    QAction* a = menu->addSeparator();
    a->setObjectName(name);
    a->setVisible(visible);
    m_names << name;
    return a;
}

void MenuBar1::bindEditCommand(QAction* action, const char* command)
{
    // The action is the connection's context, so the connection ends with it. The lambda keeps the
    // command pointer, so that pointer must live as long as the action, as the string literals
    // passed here do.
    connect(action, &QAction::triggered, action, [command] { editFocused(command); });
}

void MenuBar1::Untitled0()
{
    QMenu* file = addTitle(QStringLiteral("FileMenu"), Translation::dc_File());
    addItem(file, QStringLiteral("FileOpen"), Translation::dc_stamp_pdf_file(),
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    addSeparatorItem(file, QStringLiteral("UntitledSeparator0"));
    addItem(file, QStringLiteral("LoadStampData"), Translation::dc_LoadStampData(),
            QKeySequence(Qt::CTRL | Qt::Key_O));
    addItem(file, QStringLiteral("SaveStampData"), Translation::dc_SaveStampData(),
            QKeySequence(Qt::CTRL | Qt::Key_S));
    addSeparatorItem(file, QStringLiteral("UntitledSeparator1"));
    QAction* quit = addItem(file, QStringLiteral("FileQuit"), Translation::dc_Quit(),
                            QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Must come after addItem, which has just set NoRole on every item.
    quit->setMenuRole(QAction::QuitRole);
    // The File commands work from every window of the application.
    for (const char* name : {"FileOpen", "LoadStampData", "SaveStampData", "FileQuit"})
        item(QString::fromLatin1(name))->setShortcutContext(Qt::ApplicationShortcut);
}

void MenuBar1::Untitled1()
{
    QMenu* edit = addTitle(QStringLiteral("EditMenu"), Translation::dc_Edit());
    bindEditCommand(addItem(edit, QStringLiteral("EditUndo"), Translation::dc_Undo(),
                            QKeySequence(Qt::CTRL | Qt::Key_Z)), "undo");
    addSeparatorItem(edit, QStringLiteral("UntitledMenu0"));
    bindEditCommand(addItem(edit, QStringLiteral("EditCut"), Translation::dc_Cut(),
                            QKeySequence(Qt::CTRL | Qt::Key_X)), "cut");
    bindEditCommand(addItem(edit, QStringLiteral("EditCopy"), Translation::dc_Copy(),
                            QKeySequence(Qt::CTRL | Qt::Key_C)), "copy");
    bindEditCommand(addItem(edit, QStringLiteral("EditPaste"), Translation::dc_Paste(),
                            QKeySequence(Qt::CTRL | Qt::Key_V)), "paste");
    bindEditCommand(addItem(edit, QStringLiteral("EditClear"), Translation::dc_Delete()), "del");
    addSeparatorItem(edit, QStringLiteral("UntitledMenu4"), false);
    QAction* list = addItem(edit, QStringLiteral("EditListPieces"), Translation::dc_list_pieces());
    // Starts unchecked; App's handler sets the mark to match whether the list window is shown.
    list->setCheckable(true);
    list->setChecked(false);
    addSeparatorItem(edit, QStringLiteral("UntitledSeparator"));
    QAction* about = addItem(edit, QStringLiteral("MAbout"), Translation::dc_About_M());
    about->setMenuRole(QAction::AboutRole);
}

QAction* MenuBar1::item(const QString& name) const
{
    // findChild searches the bar and all its menus; checking m_names first limits the answers to
    // names the builders registered.
    if (!m_names.contains(name))
        return nullptr;
    return findChild<QAction*>(name);
}

QMenu* MenuBar1::menu(const QString& name) const
{
    if (name != QLatin1String("FileMenu") && name != QLatin1String("EditMenu"))
        return nullptr;
    return findChild<QMenu*>(name, Qt::FindDirectChildrenOnly);
}

QStringList MenuBar1::itemNames() const
{
    return m_names;
}

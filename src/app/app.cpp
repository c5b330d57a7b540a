#include "app/app.h"

#include "shared/globals.h"
#include "app/menubar1.h"
#include "shared/translation.h"
#include "dialogs/about_box.h"
#include "dialogs/window_list.h"
#include "platform/desktop.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QTimer>

namespace {
App* theApp = nullptr;
bool quitting = false;
}  // namespace

App::App(QObject* parent) : QObject(parent)
{
    theApp = this;
    quitting = false;
    QCoreApplication::setApplicationVersion(ShortVersion());

    // Reading the menu bar for the first time builds it.
    MenuBar1* bar = MenuBar1::instance();
    m_menuBar = bar;

    connect(bar->item(QStringLiteral("MAbout")), &QAction::triggered, this, [this] { _MAbout_Action(); });
    connect(bar->item(QStringLiteral("EditListPieces")), &QAction::triggered, this, [this](bool checked) {
        // Choosing a checkable item has already flipped its mark; the handler
        // decides from the mark as it stood when the user chose the item.
        EditListPieces()->setChecked(!checked);
        _EditListPieces_Action();
    });
    connect(bar->item(QStringLiteral("FileQuit")), &QAction::triggered, this, [this] { requestQuit(); });

    if (auto* app = QCoreApplication::instance()) {
        app->installEventFilter(this);
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            quitting = true;
            if (!m_closed) {
                m_closed = true;
                Event_Close();
            }
        });
    }
}

App::~App()
{
    if (theApp == this)
        theApp = nullptr;
    quitting = false;
    // A menu bar that no window took over goes with the application object.
    if (m_menuBar && !m_menuBar->parent())
        delete m_menuBar.data();
}

App* App::instance()
{
    return theApp;
}

MenuBar1* App::menuBar() const
{
    return MenuBar1::instance();
}

void App::setMainWindow(QWidget* window)
{
    m_mainWindow = window;
}

bool App::isQuitting()
{
    return quitting;
}

bool App::_MAbout_Action()
{
    WAbout::instance()->exec();
    return true;
}

bool App::_EditListPieces_Action()
{
    QAction* item = EditListPieces();
    // The main window makes the list window when it opens; should it be
    // missing, make it now rather than fail.
    if (!Globals::mWindow_List)
        Globals::mWindow_List = new Window_list;
    if (item->isChecked()) {
        Globals::mWindow_List->hide();
        item->setChecked(false);
    } else {
        Globals::mWindow_List->show();
        Globals::mWindow_List->raise();
        Globals::mWindow_List->activateWindow();
        item->setChecked(true);
    }
    return true;
}

void App::Event_Close()
{
    if (Globals::list_pieces.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(Globals::list_pieces);
    Desktop& desktop = Desktop::instance();
    if (desktop.clipboardOutlivesApp()) {
        desktop.messageBox(Translation::dc_list_copied());
        return;
    }
    // Nothing keeps the clipboard once we are gone: the list stays on it
    // while the message is shown, and the message shows it to copy.
    desktop.messageWithText(
        QCoreApplication::translate("App", "The list of stamped pieces is on the clipboard only until Vellox quits: no "
                                           "clipboard manager keeps it afterwards. Paste it where you need it before "
                                           "closing this message, or copy it from here."),
        Globals::list_pieces);
}

bool App::requestQuit()
{
    quitting = true;
    // The main window closes first, so it writes the preferences while the
    // other windows still show their state.
    if (m_mainWindow && m_mainWindow->isVisible() && !m_mainWindow->close()) {
        quitting = false;
        return false;
    }
    QCoreApplication::quit();
    return true;
}

void App::quitIfMainWindowClosed()
{
    if (m_closed)
        return;  // already quitting
    if (m_mainWindow && m_mainWindow->isVisible())
        quitting = false;  // the main window refused to close
    else
        QCoreApplication::quit();
}

void App::quitRefused()
{
    // Still running after Qt tried to quit: a window refused to close.
    if (!m_closed)
        quitting = false;
}

bool App::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Quit && watched == QCoreApplication::instance()) {
        // Qt closes every window before it quits.
        quitting = true;
        QTimer::singleShot(0, this, &App::quitRefused);
    } else if (type == QEvent::Close && m_mainWindow && watched == m_mainWindow && !quitting) {
        // Closing the main window quits the application, also while other
        // windows (the list of pieces) are shown.
        quitting = true;
        QTimer::singleShot(0, this, &App::quitIfMainWindowClosed);
    }
    return QObject::eventFilter(watched, event);
}

QAction* EditListPieces()
{
    return MenuBar1::instance()->item(QStringLiteral("EditListPieces"));
}

/*
 * Builds the tool window that shows Globals::list_pieces in a read-only text area, with a reset
 * button under it. The controls are placed by hand and placed again on each resize. Each time the
 * window is activated the text is refreshed from the global list. While the application keeps
 * running, a close only hides the window and unchecks the menu item, so the one instance survives.
 * The destructor clears Globals::mWindow_List when it points here.
 */
#include "dialogs/window_list.h"

#include "app/app.h"
#include "shared/globals.h"
#include "shared/translation.h"
#include "platform/desktop.h"

#include <QAction>
#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

Window_list::Window_list(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)
{
    setObjectName(QStringLiteral("Window_list"));
    setWindowTitle(Translation::withoutMnemonic(Translation::dc_list_pieces()));
    resize(300, 400);
    setMinimumSize(200, 250);
    setMaximumSize(32000, 32000);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("TextArea1"));
    m_text->setReadOnly(true);
    // Read-only, but its lines can be selected and copied.
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_text->setTabChangesFocus(true);
    m_text->setFrameShape(QFrame::StyledPanel);

    m_reset = new QPushButton(Translation::dc_reset_list(), this);
    m_reset->setObjectName(QStringLiteral("PushButton1"));
    // Neither default nor auto-default, so the Enter key in the window never runs the reset.
    m_reset->setAutoDefault(false);
    m_reset->setDefault(false);
    connect(m_reset, &QPushButton::clicked, this, &Window_list::PushButton1_Action);

    setTabOrder(m_text, m_reset);
    placeControls();
    TextArea1_Open();
}

Window_list::~Window_list()
{
    // Only clears the global when it still refers to this window, so a pointer to another instance
    // is left alone.
    if (Globals::mWindow_List == this)
        Globals::mWindow_List = nullptr;
}

void Window_list::placeControls()
{
    // The text area keeps its margins of 10 left, top and right and 42 below;
    // the button stays 10 from the right and bottom edges.
    const int w = width();
    const int h = height();
    // At the starting size of 300 by 400 the text area is 280 by 348 at (10, 10), and the button
    // sits at (190, 370).
    m_text->setGeometry(10, 10, w - 20, h - 52);
    m_reset->setGeometry(w - 110, h - 30, 100, 20);
}

void Window_list::TextArea1_Open()
{
    m_text->setPlainText(Globals::list_pieces);
}

void Window_list::PushButton1_Action()
{
    // An empty list returns before the confirmation is asked.
    if (Globals::list_pieces.isEmpty())
        return;
    // If the user cancels, the list and the text area are left untouched.
    if (!Desktop::instance().questionOkCancel(Translation::dc_MsgRAZList()))
        return;
    Globals::list_pieces.clear();
    m_text->clear();
    m_text->viewport()->update();
}

void Window_list::Event_Activate()
{
    // An unchanged list keeps the user's selection and scroll position.
    if (m_text->toPlainText() != Globals::list_pieces)
        m_text->setPlainText(Globals::list_pieces);
    m_text->viewport()->update();
}

bool Window_list::Event_CancelClose(bool appQuitting)
{
    // While the application quits, returning false lets the close go ahead, so the window is
    // destroyed.
    if (appQuitting)
        return false;
    if (QAction* item = EditListPieces())
        item->setChecked(false);
    hide();
    return true;
}

bool Window_list::event(QEvent* e)
{
    // The refresh runs before the base class handles the event, which still receives it.
    if (e->type() == QEvent::WindowActivate)
        Event_Activate();
    return QWidget::event(e);
}

void Window_list::closeEvent(QCloseEvent* e)
{
    // Ignoring the event keeps the window alive; it has only been hidden.
    if (Event_CancelClose(App::isQuitting()))
        e->ignore();
    else
        e->accept();
}

void Window_list::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    placeControls();
}

/*
 * Holds the custom controls of the main window. Canvas passes painting and clicks to std::function
 * hooks that the owner sets. ChoiceCanvas adds Tab focus, a focus frame and arrow keys that move
 * between the pictures of one set. SegmentedControl puts checkable tool buttons into an exclusive
 * QButtonGroup. A button click emits action, and keyboard handling moves a focus frame among the
 * segments through m_cursor. DisclosureTriangle swaps its arrow when toggled, and SetTextField
 * reports its index when it loses focus.
 */
#include "main_window/controls.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

// --- Canvas ---------------------------------------------------------------------

Canvas::Canvas(QWidget* parent) : QWidget(parent)
{
    // A plain canvas never takes the keyboard focus; ChoiceCanvas overrides this.
    setFocusPolicy(Qt::NoFocus);
}

void Canvas::requestRepaint()
{
    // The counter grows on every request, even when Qt merges several update() calls into one
    // paint.
    ++m_repaintRequests;
    update();
}

void Canvas::paintEvent(QPaintEvent*)
{
    // With no hook set, nothing is painted and the canvas stays transparent.
    if (!onPaint)
        return;
    QPainter painter(this);
    onPaint(painter);
}

void Canvas::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // Whether the release will be passed on is decided here. With no onMouseDown, or when it
    // answers false, the click is dropped.
    m_trackingClick = onMouseDown ? onMouseDown(p.x(), p.y()) : false;
    event->accept();
}

void Canvas::mouseReleaseEvent(QMouseEvent* event)
{
    // A release with no tracked press, such as one that began outside the canvas, is ignored.
    if (m_trackingClick) {
        m_trackingClick = false;
        const QPoint p = event->position().toPoint();
        if (onMouseUp)
            onMouseUp(p.x(), p.y());
    }
    event->accept();
}

// --- ChoiceCanvas ----------------------------------------------------------------

ChoiceCanvas::ChoiceCanvas(QWidget* parent) : Canvas(parent)
{
    setFocusPolicy(Qt::TabFocus);
}

void ChoiceCanvas::makeSet(const QList<ChoiceCanvas*>& pictures)
{
    // Every member gets its own copy of the same list, so calling makeSet again on a new list
    // rebuilds all the links.
    for (ChoiceCanvas* picture : pictures)
        picture->m_set = pictures;
}

void ChoiceCanvas::paintEvent(QPaintEvent* event)
{
    Canvas::paintEvent(event);
    if (!hasFocus())
        return;
    // Inside the picture's own frame, so that both show.
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    // Inset by 3 points on each side, so a frame drawn at the picture's edge still shows.
    frame.rect = rect().adjusted(3, 3, -3, -3);
    frame.backgroundColor = palette().color(QPalette::Window);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
}

void ChoiceCanvas::keyPressEvent(QKeyEvent* event)
{
    // at is -1 for a canvas in no set, which the check below turns into doing nothing.
    const qsizetype at = m_set.indexOf(this);
    qsizetype to = -1;
    switch (event->key()) {
    case Qt::Key_Space:
        if (onChoose)
            onChoose();
        return;
    case Qt::Key_Up:
    case Qt::Key_Left:
        to = at - 1;
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        to = at + 1;
        break;
    default:
        // Other keys go to the base class, so, for example, Tab still moves the focus.
        Canvas::keyPressEvent(event);
        return;
    }
    // The arrows stop at the ends of the set.
    if (at >= 0 && to >= 0 && to < m_set.size())
        m_set.at(to)->setFocus(Qt::TabFocusReason);
}

void ChoiceCanvas::focusInEvent(QFocusEvent* event)
{
    Canvas::focusInEvent(event);
    update();
}

void ChoiceCanvas::focusOutEvent(QFocusEvent* event)
{
    Canvas::focusOutEvent(event);
    update();
}

// --- SegmentedControl ---------------------------------------------------------------

// One segment: a tool button that draws the style's focus frame while its
// control has the keyboard focus and it is the segment the keys act on.
namespace {
class Segment : public QToolButton
{
public:
    Segment(SegmentedControl* control, int index) : QToolButton(control), m_control(control), m_index(index) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QToolButton::paintEvent(event);
        // The button itself never has focus (NoFocus), so the frame appears only on the segment
        // that focusedSegment names.
        if (m_control->focusedSegment() != m_index)
            return;
        QStyleOptionFocusRect frame;
        // State is taken from the control, which is the widget that holds the keyboard focus.
        frame.initFrom(m_control);
        frame.rect = rect().adjusted(3, 3, -3, -3);
        frame.backgroundColor = palette().color(QPalette::Button);
        QPainter painter(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
    }

private:
    SegmentedControl* m_control;
    int m_index;
};
}  // namespace

SegmentedControl::SegmentedControl(QWidget* parent) : QWidget(parent), m_group(new QButtonGroup(this))
{
    m_group->setExclusive(true);
    setFocusPolicy(Qt::TabFocus);
    // A click by mouse or through press() clears the command cursor, since the pressed segment now
    // carries the frame.
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        m_cursor = -1;
        updateSegments();
        emit action(id);
    });
}

void SegmentedControl::addSegment(const QString& title, int width, bool selected)
{
    // The new segment's index is the current count, and this is also its id in the group.
    auto* button = new Segment(this, int(m_buttons.size()));
    button->setText(title);
    button->setCheckable(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The left edge is the sum of the earlier widths; with widths 60 and 80 the third segment
    // starts at 140.
    int left = 0;
    for (const QToolButton* b : std::as_const(m_buttons))
        left += b->width();
    // Before the control has a height, segments are given 24 points; sizeToFit later brings them
    // to the control's height.
    button->setGeometry(left, 0, width, height() > 0 ? height() : 24);
    m_group->addButton(button, int(m_buttons.size()));
    m_buttons.append(button);
    if (selected)
        button->setChecked(true);
}

void SegmentedControl::sizeToFit()
{
    int w = 0;
    for (QToolButton* b : std::as_const(m_buttons)) {
        // Lines the segments up again at the control's current height, keeping each width.
        b->setGeometry(w, 0, b->width(), height());
        w += b->width();
    }
    resize(w, height());
}

QString SegmentedControl::segmentTitle(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index)->text() : QString();
}

int SegmentedControl::selectedSegment() const
{
    // QButtonGroup gives -1 when no button is checked.
    return m_group->checkedId();
}

void SegmentedControl::setSelectedSegment(int index)
{
    if (index >= 0 && index < m_buttons.size()) {
        m_buttons.at(index)->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; let go of it to show none.
    if (QAbstractButton* current = m_group->checkedButton()) {
        m_group->setExclusive(false);
        current->setChecked(false);
        m_group->setExclusive(true);
    }
}

void SegmentedControl::press(int index)
{
    if (index >= 0 && index < m_buttons.size())
        m_buttons.at(index)->click();
}

int SegmentedControl::focusedSegment() const
{
    if (!hasFocus() || m_buttons.isEmpty())
        return -1;
    if (m_cursor >= 0)
        return m_cursor;
    const int selected = selectedSegment();
    // Without a command cursor the frame is on the selected segment, or on segment 0 when none is
    // selected.
    return selected < 0 ? 0 : selected;
}

void SegmentedControl::updateSegments()
{
    for (QToolButton* b : std::as_const(m_buttons))
        b->update();
}

void SegmentedControl::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    updateSegments();
}

void SegmentedControl::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // Leaving the control forgets the command segment the arrows stopped on.
    m_cursor = -1;
    updateSegments();
}

void SegmentedControl::moveTo(int index)
{
    // A segment that is not the command one is pressed straight away, which emits action.
    if (index != m_command) {
        press(index);
        return;
    }
    // The command segment only gets the frame, unless it is already the selected segment.
    if (index != selectedSegment())
        m_cursor = index;
    updateSegments();
}

void SegmentedControl::keyPressEvent(QKeyEvent* event)
{
    // With no segment selected, either arrow goes to the first.
    const bool none = m_cursor < 0 && selectedSegment() < 0;
    // current is the segment the keys act on: the cursor first, then the selection, or 0.
    const int current = none ? 0 : m_cursor >= 0 ? m_cursor : selectedSegment();
    switch (event->key()) {
    case Qt::Key_Left:
        // With segment 2 as current, Left goes to 1; at segment 0 it stays at 0.
        moveTo(none ? 0 : qMax(current - 1, 0));
        break;
    case Qt::Key_Right:
        moveTo(none ? 0 : qMin(current + 1, lastSegmentIndex()));
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Pressing the command segment here clicks it, and the click clears m_cursor.
        press(current);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

// --- DisclosureTriangle ---------------------------------------------------------------

DisclosureTriangle::DisclosureTriangle(QWidget* parent) : QToolButton(parent)
{
    setCheckable(true);
    setAutoRaise(true);
    setFocusPolicy(Qt::TabFocus);
    setArrowType(Qt::RightArrow);
    connect(this, &QToolButton::toggled, this, [this](bool open) {
        // The arrow follows the checked state, whether it was changed by a click, by space or by
        // setChecked.
        setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    });
}

// --- SetTextField ---------------------------------------------------------------------

SetTextField::SetTextField(int index, QWidget* parent) : QLineEdit(parent), m_index(index)
{
}

void SetTextField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // The base handler runs first, then the index tells the receiver which field of the set lost
    // the focus.
    emit lostFocus(m_index);
}

#include "main_window/controls.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

// --- Canvas ---------------------------------------------------------------------

Canvas::Canvas(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void Canvas::requestRepaint()
{
    ++m_repaintRequests;
    update();
}

void Canvas::paintEvent(QPaintEvent*)
{
    if (!onPaint)
        return;
    QPainter painter(this);
    onPaint(painter);
}

void Canvas::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    m_trackingClick = onMouseDown ? onMouseDown(p.x(), p.y()) : false;
    event->accept();
}

void Canvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_trackingClick) {
        m_trackingClick = false;
        const QPoint p = event->position().toPoint();
        if (onMouseUp)
            onMouseUp(p.x(), p.y());
    }
    event->accept();
}

// --- SegmentedControl ---------------------------------------------------------------

SegmentedControl::SegmentedControl(QWidget* parent) : QWidget(parent), m_group(new QButtonGroup(this))
{
    m_group->setExclusive(true);
    setFocusPolicy(Qt::TabFocus);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) { emit action(id); });
}

void SegmentedControl::addSegment(const QString& title, int width, bool selected)
{
    auto* button = new QToolButton(this);
    button->setText(title);
    button->setCheckable(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    int left = 0;
    for (const QToolButton* b : std::as_const(m_buttons))
        left += b->width();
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

void SegmentedControl::keyPressEvent(QKeyEvent* event)
{
    const int current = selectedSegment();
    switch (event->key()) {
    case Qt::Key_Left:
        press(current > 0 ? current - 1 : 0);
        break;
    case Qt::Key_Right:
        press(current < 0 ? 0 : qMin(current + 1, lastSegmentIndex()));
        break;
    case Qt::Key_Space:
        press(current < 0 ? 0 : current);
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
    setFocusPolicy(Qt::NoFocus);
    setArrowType(Qt::RightArrow);
    connect(this, &QToolButton::toggled, this, [this](bool open) {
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
    emit lostFocus(m_index);
}

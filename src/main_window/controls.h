#pragma once
// Small control kinds of the main window that Qt has no exact match for: the
// canvas with paint and click hooks, the segmented control, the disclosure
// triangle and the text field that belongs to a control set.

#include <QLineEdit>
#include <QList>
#include <QToolButton>
#include <QWidget>
#include <functional>

class QButtonGroup;
class QPainter;

// A transparent drawing surface. Its paint event hands a painter to `onPaint`;
// a press goes to `onMouseDown`, and only when that answers true does the
// release of the same click go to `onMouseUp`.
class Canvas : public QWidget
{
    Q_OBJECT
public:
    explicit Canvas(QWidget* parent = nullptr);

    std::function<void(QPainter&)> onPaint;
    std::function<bool(int x, int y)> onMouseDown;
    std::function<void(int x, int y)> onMouseUp;

    // Asks for a repaint of the whole canvas, background erased.
    void requestRepaint();
    // How many repaints were asked for since the canvas was made.
    int repaintRequests() const { return m_repaintRequests; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_repaintRequests = 0;
    bool m_trackingClick = false;
};

// A canvas that is one of a set of pictures to choose from (the stamp kinds).
// It takes the focus from the Tab key and then shows the style's focus frame;
// space chooses it (`onChoose`), and the arrow keys move the focus to the
// previous or the next picture of its set.
class ChoiceCanvas : public Canvas
{
    Q_OBJECT
public:
    explicit ChoiceCanvas(QWidget* parent = nullptr);

    std::function<void()> onChoose;

    // Makes `pictures` one set, in the order the arrow keys go through them.
    static void makeSet(const QList<ChoiceCanvas*>& pictures);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QList<ChoiceCanvas*> m_set;
};

// A row of segments of which one is selected at a time. Selecting a segment
// from code emits nothing; pressing one (by the mouse or the keyboard) emits
// `action` with its index, also when it was already selected. From the
// keyboard, the arrow keys press the previous or the next segment, and space
// or Enter the one that carries the focus frame; a command segment (one that
// opens something, such as the colour panel) is only reached by the arrows,
// and pressed by space or Enter.
class SegmentedControl : public QWidget
{
    Q_OBJECT
public:
    explicit SegmentedControl(QWidget* parent = nullptr);

    // Appends a segment of the given title and width.
    void addSegment(const QString& title, int width, bool selected = false);
    // Gives the control the width of its segments together.
    void sizeToFit();

    int segmentCount() const { return int(m_buttons.size()); }
    int lastSegmentIndex() const { return segmentCount() - 1; }
    QString segmentTitle(int index) const;
    // The selected segment's index, -1 when none is.
    int selectedSegment() const;
    // Shows `index` as the selected segment; an index out of range selects none.
    void setSelectedSegment(int index);
    // Presses segment `index` as the user would: selects it and emits action.
    void press(int index);
    // Makes segment `index` a command segment.
    void setCommandSegment(int index) { m_command = index; }

    // The segment that carries the focus frame while the control has the
    // keyboard focus: the command segment the arrows stopped on, otherwise
    // the selected one, or the first when none is; -1 while the control does
    // not have the focus.
    int focusedSegment() const;

signals:
    void action(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Moves the keyboard to segment `index`: presses it, or, for the command
    // segment, only puts the focus frame on it.
    void moveTo(int index);
    void updateSegments();

    QList<QToolButton*> m_buttons;
    QButtonGroup* m_group = nullptr;
    int m_command = -1;
    // The command segment while the focus frame is on it and it is not
    // pressed; -1 otherwise.
    int m_cursor = -1;
};

// The disclosure triangle: a checkable arrow button, open when checked. It
// takes the focus from the Tab key, so that the settings can be shown and
// hidden from the keyboard (space), and then shows the style's focus frame.
class DisclosureTriangle : public QToolButton
{
    Q_OBJECT
public:
    explicit DisclosureTriangle(QWidget* parent = nullptr);
};

// A text field that is a member of a control set: it knows its index in the
// set and reports losing the keyboard focus.
class SetTextField : public QLineEdit
{
    Q_OBJECT
public:
    explicit SetTextField(int index, QWidget* parent = nullptr);
    SetTextField(QWidget* parent = nullptr) : SetTextField(-1, parent) {}

    int index() const { return m_index; }

signals:
    void lostFocus(int index);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    int m_index = -1;
};

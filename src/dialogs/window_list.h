#pragma once
// The floating window that shows the list of stamped pieces (Globals::list_pieces).
// The main window makes the one instance of the run, hidden, and keeps it in
// Globals::mWindow_List; the Edit menu's "List of pieces" shows and hides it.

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

class Window_list : public QWidget
{
    Q_OBJECT
public:
    explicit Window_list(QWidget* parent = nullptr);
    ~Window_list() override;

    // The read-only text area with the list, and the reset button.
    QPlainTextEdit* TextArea1() const { return m_text; }
    QPushButton* PushButton1() const { return m_reset; }

    // Puts Globals::list_pieces into the text area.
    void TextArea1_Open();
    // "Reset list...": after the user confirms, empties the list and the text area.
    void PushButton1_Action();
    // The window became the active window: shows the current list.
    void Event_Activate();
    // A close request: while the application is not quitting the window only
    // hides itself and clears the check mark of "List of pieces" (true: the
    // close is cancelled); while it quits the window closes (false).
    bool Event_CancelClose(bool appQuitting);

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void placeControls();

    QPlainTextEdit* m_text;
    QPushButton* m_reset;
};

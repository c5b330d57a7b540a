#pragma once
// The incrementing-options dialog: three radio buttons that choose how the
// number proposed after a run counts up when it is composed
// (Globals::option_Inc: 0 the first member, 1 automatic, 2 the second member).
// A click stores the choice at once; OK only closes the dialog.

#include <QDialog>
#include <QRadioButton>

class QLabel;
class QPushButton;

// A member of the dialog's radio-button set; it knows its index.
class IncRadioButton : public QRadioButton
{
    Q_OBJECT
public:
    IncRadioButton(int index, QWidget* parent);
    int index() const { return m_index; }

private:
    int m_index;
};

class Options_Inc : public QDialog
{
    Q_OBJECT
public:
    explicit Options_Inc(QWidget* parent = nullptr);

    // Label1 .. Label9 by number (1-based); nullptr outside that range.
    QLabel* Label(int number) const;
    QLabel* Label6() const { return Label(6); }
    // The radio button of option `index` (0, 1 or 2); nullptr otherwise.
    IncRadioButton* inc_RButton(int index) const;
    QPushButton* PushButton1() const { return m_pushButton1; }

    // Selects `member` when its index is Globals::option_Inc, deselects it otherwise.
    void inc_RButton_Open(IncRadioButton* member);
    // Stores the member's index in Globals::option_Inc.
    void inc_RButton_Action(IncRadioButton* member);
    // OK: closes the dialog, which destroys it.
    void PushButton1_Action();
    // Writes the localised "Automatic" with its footnote mark into Label6.
    void Event_Open();

private:
    void Layout();
    void CreateControls();
    void _CreateControls0();

    QLabel* m_labels[9] = {};
    IncRadioButton* m_buttons[3] = {};
    QPushButton* m_pushButton1 = nullptr;
};

// The one live incrementing-options dialog, built (and opened on the current
// Globals::option_Inc) when there is none. Show it with exec(); closing it
// destroys it, so the next call builds a fresh one.
Options_Inc* Options_Inc();

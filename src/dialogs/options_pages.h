#pragma once
// The help window that explains the page list of the main window by examples
// (option, example, stamped pages) and the split code "#d". It reads and writes
// no setting.

#include <QDialog>

class QLabel;
class QPushButton;

class Options_Pages : public QDialog
{
    Q_OBJECT
public:
    explicit Options_Pages(QWidget* parent = nullptr);

    // Label1 .. Label18 by number (1-based); nullptr outside that range.
    QLabel* Label(int number) const;
    QLabel* Label1() const { return Label(1); }
    QLabel* Label18() const { return Label(18); }
    QPushButton* PushButton1() const { return m_pushButton1; }

    // OK: closes the window, which destroys it.
    void PushButton1_Action();

private:
    void Layout();
    void CreateControls();
    void _CreateControls0();

    QLabel* m_labels[18] = {};
    QPushButton* m_pushButton1 = nullptr;
};

// The one live page-list help window, built when there is none. Show it with
// exec(); closing it destroys it, so the next call builds a fresh one.
Options_Pages* Options_Pages();

#pragma once
// The help window that explains how stamped files are named: four paragraphs
// and an OK button. It changes no setting.

#include <QDialog>

class QLabel;
class QPushButton;

class Options_NameFiles : public QDialog
{
    Q_OBJECT
public:
    explicit Options_NameFiles(QWidget* parent = nullptr);

    QPushButton* PushButton1() const { return m_pushButton1; }
    QLabel* Label1() const { return m_labels[0]; }
    QLabel* Label2() const { return m_labels[1]; }
    QLabel* Label3() const { return m_labels[2]; }
    QLabel* Label4() const { return m_labels[3]; }

    // OK: closes the window, which destroys it.
    void PushButton1_Action();

private:
    void Layout();
    void CreateControls();
    void _CreateControls0();

    QLabel* m_labels[4] = {};
    QPushButton* m_pushButton1 = nullptr;
};

// The one live file-name help window, built when there is none. Show it with
// exec(); closing it destroys it, so the next call builds a fresh one.
Options_NameFiles* Options_NameFiles();

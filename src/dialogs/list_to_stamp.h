#pragma once
// The files-to-stamp window: several PDF files waiting to be stamped in one
// run. The user orders the rows (the sort button or dragging), may ask that the
// first characters of each source name be left out of the output names, and
// starts the run with "Stamp", which hands the files one by one, in list order,
// to the main window's do_Number_pdf_file with the run's options. "Undo" drops
// the list. Either button hides the window for good (it is destroyed once
// hidden).

#include "platform/drag_item.h"
#include "stamping/stamp_run.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class List_to_stamp : public QDialog
{
    Q_OBJECT
public:
    // Stamps the current file of a drag item with the options of this run
    // (the main window's run by default).
    using Stamper = std::function<void(DragItem&, stamping::ListRun&)>;

    explicit List_to_stamp(QWidget* parent = nullptr);

    // The list of files: column 0 the file name, column 1 (hidden) its native path.
    QTreeWidget* Listbox1() const { return m_listbox1; }
    QPushButton* PushButton1() const { return m_pushButton1; }  // "Ordering the list"
    QPushButton* PushButton2() const { return m_pushButton2; }  // "Stamp"
    QPushButton* PushButton3() const { return m_pushButton3; }  // "Undo"
    QGroupBox* GroupBox1() const { return m_groupBox1; }
    QCheckBox* CheckBox1() const { return m_checkBox1; }        // strip the first characters
    QLineEdit* TextField1() const { return m_textField1; }      // how many
    QLabel* Label1() const { return m_label1; }

    // Appends a row for the file at `path`: its name, and its native path in
    // the hidden column.
    void addFile(const QString& path);
    // The files in list order, as stored in the hidden column.
    QStringList files() const;

    // Replaces the stamping run the rows are handed to (tests observe it).
    void setStamper(Stamper stamper) { m_stamper = std::move(stamper); }

    // "Ordering the list": ascending by file name; each row keeps its path.
    void PushButton1_Action();
    // "Stamp": stores the strip option and this window's frame in the main
    // window, then stamps every row in list order with that option. Refused
    // while a run is under way.
    void PushButton2_Action();
    // "Undo": removes every row and hides the window; nothing is stamped and
    // the main window keeps its values. Refused while a run is under way.
    void PushButton3_Action();

    // Escape and a close request act as "Undo".
    void reject() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Layout();
    void CreateControls();
    void _CreateControls0();
    void placeControls();
    void stampRow(const QString& nativePath, stamping::ListRun& run);

    QTreeWidget* m_listbox1 = nullptr;
    QPushButton* m_pushButton1 = nullptr;
    QPushButton* m_pushButton2 = nullptr;
    QPushButton* m_pushButton3 = nullptr;
    QGroupBox* m_groupBox1 = nullptr;
    QCheckBox* m_checkBox1 = nullptr;
    QLineEdit* m_textField1 = nullptr;
    QLabel* m_label1 = nullptr;
    Stamper m_stamper;
};

/*
 * Builds a fixed-size help window of four wrapped paragraphs and an OK button. It reads and writes
 * no setting. The constructor sets the frame and then the controls. The window destroys itself on
 * close, and the free function Options_NameFiles returns the live instance through liveWindow,
 * building a new one when none stands.
 */
#include "dialogs/options_namefiles.h"

#include "shared/translation.h"
#include "dialogs/window_frame.h"

#include <QLabel>
#include <QPushButton>

using namespace window_frame;

Options_NameFiles::Options_NameFiles(QWidget* parent) : QDialog(parent)
{
    // Deletion on close lets liveWindow's QPointer go null, so each opening builds a new window.
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    CreateControls();
}

void Options_NameFiles::Layout()
{
    setFixedFrame(this, Translation::dc_file_name0(), 570, 298);
}

void Options_NameFiles::CreateControls()
{
    _CreateControls0();
}

void Options_NameFiles::_CreateControls0()
{
    // The heights (38, 72, 38, 58) give each paragraph room to wrap; the last argument turns on
    // word wrap.
    m_labels[0] = addLabel(this, "Label1", Translation::dc_file_name1(), 20, 20, 530, 38, true);
    m_labels[1] = addLabel(this, "Label2", Translation::dc_file_name2(), 20, 62, 530, 72, true);
    m_labels[2] = addLabel(this, "Label3", Translation::dc_file_name3(), 20, 138, 530, 38, true);
    m_labels[3] = addLabel(this, "Label4", Translation::dc_file_name4(), 20, 180, 530, 58, true);
    m_pushButton1 = addButton(this, "PushButton1", QStringLiteral("OK"), 245, 258, 80, 20);
    m_pushButton1->setDefault(true);
    connect(m_pushButton1, &QPushButton::clicked, this, &Options_NameFiles::PushButton1_Action);
}

void Options_NameFiles::PushButton1_Action()
{
    // accept() closes the window, and that close destroys it.
    accept();
}

class Options_NameFiles* Options_NameFiles()
{
    return liveWindow<class Options_NameFiles>();
}

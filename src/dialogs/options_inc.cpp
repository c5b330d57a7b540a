/*
 * Builds the dialog that chooses how numbering increments, and writes the choice to
 * Globals::option_Inc. The constructor makes the fixed frame, then the labels and three radio
 * buttons, then checks the button whose index matches the setting, and last fills Label6. Each
 * toggle to checked stores that button's index at once, so OK only accepts. WA_DeleteOnClose
 * destroys the dialog on close. The free function Options_Inc hands out the live instance through
 * liveWindow and builds a new one once the last was destroyed.
 */
#include "dialogs/options_inc.h"

#include "shared/globals.h"
#include "shared/translation.h"
#include "dialogs/window_frame.h"

#include <QLabel>
#include <QPushButton>

using namespace window_frame;

IncRadioButton::IncRadioButton(int index, QWidget* parent) : QRadioButton(parent), m_index(index)
{
    // The index goes into the object name, so index 2 gives "inc_RButton2".
    setObjectName(QStringLiteral("inc_RButton%1").arg(index));
}

Options_Inc::Options_Inc(QWidget* parent) : QDialog(parent)
{
    // Destroying the dialog on close clears the QPointer held by liveWindow, so the next
    // Options_Inc() call builds a new dialog.
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    CreateControls();
    // Opening: every opening builds a fresh dialog, so it always shows the
    // value the setting holds at that moment.
    for (IncRadioButton* member : m_buttons)
        inc_RButton_Open(member);
    // Event_Open must run after CreateControls, because before that m_labels[5] is still nullptr.
    Event_Open();
}

QLabel* Options_Inc::Label(int number) const
{
    // Maps numbers 1 to 9 onto m_labels[0] to m_labels[8], so Label(6) is m_labels[5]; 0 or 10
    // give nullptr.
    return number >= 1 && number <= 9 ? m_labels[number - 1] : nullptr;
}

IncRadioButton* Options_Inc::inc_RButton(int index) const
{
    return index >= 0 && index <= 2 ? m_buttons[index] : nullptr;
}

void Options_Inc::Layout()
{
    setFixedFrame(this, Translation::dc_inc_Options(), 560, 372);
}

void Options_Inc::CreateControls()
{
    _CreateControls0();
}

void Options_Inc::_CreateControls0()
{
    m_labels[0] = addLabel(this, "Label1", Translation::dc_inc_options_text1(), 20, 20, 520, 20);
    m_labels[1] = addLabel(this, "Label2", Translation::dc_inc_options_text2(), 20, 45, 520, 20);
    m_labels[2] = addLabel(this, "Label3", Translation::dc_increment_2P(), 30, 77, 100, 20);

    const QString captions[3] = {Translation::dc_always_first_member(), Translation::dc_automatic(),
                                 Translation::dc_always_second_member()};
    for (int i = 0; i < 3; ++i) {
        // All three lie directly in the window, so they form one exclusive group.
        auto* member = new IncRadioButton(i, this);
        member->setText(captions[i]);
        // Tops are 109, 141 and 173 for i = 0, 1 and 2, the same rows as Label5 to Label7 in the
        // right column.
        member->setGeometry(30, 109 + 32 * i, 221, 20);
        connect(member, &QRadioButton::toggled, this, [this, member](bool checked) {
            // The button being unchecked also emits toggled(false); only the newly checked one may
            // write the setting.
            if (checked)
                inc_RButton_Action(member);
        });
        m_buttons[i] = member;
    }

    m_labels[3] = addLabel(this, "Label4", Translation::dc_result_2P(), 288, 77, 100, 20);
    m_labels[4] = addLabel(this, "Label5", QStringLiteral("B-1 -> C-1  -  6.c -> 7.a"), 288, 109, 252, 20);
    // Left empty here; Event_Open writes its text once the dialog is built.
    m_labels[5] = addLabel(this, "Label6", QString(), 288, 141, 136, 20);
    m_labels[6] = addLabel(this, "Label7", Translation::dc_explain_result3(), 288, 173, 252, 20);

    m_pushButton1 = addButton(this, "PushButton1", QStringLiteral("OK"), 236, 332, 80, 20);
    m_pushButton1->setDefault(true);
    connect(m_pushButton1, &QPushButton::clicked, this, &Options_Inc::PushButton1_Action);

    m_labels[7] = addLabel(this, "Label8", Translation::dc_explain_auto1(), 30, 215, 510, 20);
    m_labels[8] = addLabel(this, "Label9", Translation::dc_explain_auto2(), 30, 239, 510, 76, true);
}

void Options_Inc::inc_RButton_Open(IncRadioButton* member)
{
    if (member->index() == Globals::option_Inc) {
        // Checking emits toggled, so inc_RButton_Action writes the same index back into
        // Globals::option_Inc.
        member->setChecked(true);
    } else if (member->isChecked()) {
        // An exclusive group refuses to clear its checked button; lift the
        // rule for this one change so that no member stays selected.
        member->setAutoExclusive(false);
        member->setChecked(false);
        member->setAutoExclusive(true);
    }
}

void Options_Inc::inc_RButton_Action(IncRadioButton* member)
{
    Globals::option_Inc = member->index();
}

void Options_Inc::PushButton1_Action()
{
    accept();
}

void Options_Inc::Event_Open()
{
    m_labels[5]->setText(Translation::dc_automatic() + QStringLiteral("*"));
}

// The function has the class's name and hides it, so the class has to be written as "class
// Options_Inc" here.
class Options_Inc* Options_Inc()
{
    return liveWindow<class Options_Inc>();
}

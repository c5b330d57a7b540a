// Handlers of the controls that hold the stamp's text, the page choice, the
// naming of the output files and the display option, and the three "?"
// buttons.

#include "main_window/window1.h"

#include "shared/globals.h"
#include "shared/translation.h"
#include "dialogs/options_inc.h"
#include "dialogs/options_namefiles.h"
#include "dialogs/options_pages.h"
#include "platform/desktop.h"

#include <QCheckBox>
#include <QLineEdit>

// The index is not used; each change of any stamp line repaints Canvas1 so that the preview
// follows the text.
void Window1::DataTF_TextChange(int index)
{
    // Whether the number is composed is read from its text by each run.
    Q_UNUSED(index);
    Canvas1->requestRepaint();
}

void Window1::DataTF_LostFocus(int index)
{
    Q_UNUSED(index);
}

// "All pages" and the page list exclude each other. Checking the box clears the list and allows
// the increment. Unchecking it turns off the increment choice, and when no page list is chosen the
// field falls back to "1".
void Window1::CB_all_pages_Action()
{
    Globals::fl_allPages = CB_all_pages->isChecked();
    if (CB_all_pages->isChecked()) {
        CB_increment->setEnabled(true);
        CB_que_pages->setChecked(false);
        TextField1->clear();
    } else {
        CB_increment->setEnabled(false);
        if (!CB_que_pages->isChecked())
            TextField1->setText(QStringLiteral("1"));
    }
}

void Window1::CB_increment_Action()
{
    Globals::fl_Increment = CB_increment->isChecked();
}

// Checking the box unchecks "all pages" and gives an empty list "1". The page field stays editable
// only while this box is checked.
void Window1::CB_que_pages_Action()
{
    if (CB_que_pages->isChecked()) {
        CB_all_pages->setChecked(false);
        if (TextField1->text().isEmpty())
            TextField1->setText(QStringLiteral("1"));
    } else if (!CB_all_pages->isChecked()) {
        TextField1->setText(QStringLiteral("1"));
    }
    TextField1->setEnabled(CB_que_pages->isChecked());
}

// Unchecking the name change tells the user at once, in a message box.
void Window1::CB_add_Action()
{
    Globals::fl_change_nom = CB_add->isChecked();
    if (!CB_add->isChecked())
        Desktop::instance().messageBox(Translation::dc_not_same_folder());
}

void Window1::TextField2_TextChange()
{
    Globals::composedName = TextField2->text();
}

void Window1::TextField6_TextChange()
{
    Globals::postfixName = TextField6->text();
}

void Window1::TextField7_TextChange()
{
    Globals::separName = TextField7->text();
}

void Window1::CB_display_stampedPDF_Action()
{
    Globals::fl_display_stampedPDF = CB_display_stampedPDF->isChecked();
}

// Each "?" button opens its options dialog and waits until it is closed.
void Window1::BevelButton1_Action()
{
    ::Options_Inc()->exec();
}

void Window1::BevelButton2_Action()
{
    ::Options_Pages()->exec();
}

void Window1::BevelButton3_Action()
{
    ::Options_NameFiles()->exec();
}

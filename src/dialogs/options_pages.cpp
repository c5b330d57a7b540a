/*
 * Builds a fixed-size help window that sets option, example and stamped-page labels in a grid,
 * with a wrapped note below and an OK button. A table of cells drives label creation in order, so
 * Label1 to Label17 fill m_labels[0] to m_labels[16]. Label18 is made separately. The window
 * destroys itself on close, and the free function Options_Pages returns the live instance through
 * liveWindow.
 */
#include "dialogs/options_pages.h"

#include "shared/translation.h"
#include "dialogs/window_frame.h"

#include <QLabel>
#include <QPushButton>

using namespace window_frame;

Options_Pages::Options_Pages(QWidget* parent) : QDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    CreateControls();
}

QLabel* Options_Pages::Label(int number) const
{
    // Numbers 1 to 18 map to m_labels[0] to m_labels[17]; anything else gives nullptr.
    return number >= 1 && number <= 18 ? m_labels[number - 1] : nullptr;
}

void Options_Pages::Layout()
{
    setFixedFrame(this, Translation::dc_options_Num_Pages(), 598, 306);
}

void Options_Pages::CreateControls()
{
    _CreateControls0();
}

void Options_Pages::_CreateControls0()
{
    // Three columns (option, example, stamped pages) at left 20, 175 and 355;
    // a heading row, then five rows 32 points apart. The "Increment" option
    // covers rows 3 and 4, so row 4 has no option label.
    struct Cell {
        const char* name;
        // A pointer to a translation function, called while the label is being built, so the text
        // is in the language in force at that time.
        QString (*text)();
        int left, top, width;
    };
    // The order of this table is the order of m_labels. Because the option label for row 4 is left
    // out, Label13 is an example label at top 148.
    const Cell cells[] = {
        {"Label1", Translation::dc_options_2P, 20, 20, 102},
        {"Label2", Translation::dc_examples_2P, 175, 20, 116},
        {"Label3", Translation::dc_page_stamped_2P, 355, 20, 144},
        {"Label4", Translation::dc_option1, 20, 52, 100},
        {"Label5", Translation::dc_example1, 175, 52, 100},
        {"Label6", Translation::dc_result1, 355, 52, 100},
        {"Label7", Translation::dc_option2, 20, 84, 100},
        {"Label8", Translation::dc_example2, 175, 84, 100},
        {"Label9", Translation::dc_result2, 355, 84, 144},
        {"Label10", Translation::dc_option3, 20, 116, 100},
        {"Label11", Translation::dc_example3, 175, 116, 100},
        {"Label12", Translation::dc_result3, 355, 116, 144},
        {"Label13", Translation::dc_example4, 175, 148, 100},
        {"Label14", Translation::dc_result4, 355, 148, 144},
        {"Label15", Translation::dc_option5, 20, 180, 100},
        {"Label16", Translation::dc_example5, 175, 180, 127},
        {"Label17", Translation::dc_result5, 355, 180, 223},
    };
    int i = 0;
    for (const Cell& cell : cells) {
        QLabel* label = addLabel(this, cell.name, cell.text(), cell.left, cell.top, cell.width, 20);
        // The first three cells are the column headings, which are made bold and underlined.
        if (i < 3) {
            QFont font = label->font();
            font.setBold(true);
            font.setUnderline(true);
            label->setFont(font);
        }
        m_labels[i++] = label;
    }

    m_pushButton1 = addButton(this, "PushButton1", QStringLiteral("OK"), 263, 266, 80, 20);
    m_pushButton1->setDefault(true);
    connect(m_pushButton1, &QPushButton::clicked, this, &Options_Pages::PushButton1_Action);

    // Made after the button but still stored at index 17, which Label(18) reaches. It is
    // multi-line so that the note wraps inside 425 points.
    m_labels[17] = addLabel(this, "Label18", Translation::dc_option6(), 74, 212, 425, 36, true);
}

void Options_Pages::PushButton1_Action()
{
    accept();
}

// The class name is hidden by this function of the same name, which is why it is written as "class
// Options_Pages".
class Options_Pages* Options_Pages()
{
    return liveWindow<class Options_Pages>();
}

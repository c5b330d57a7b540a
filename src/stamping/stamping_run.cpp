#include "main_window/window1.h"

void Window1::do_Number_pdf_file(DragItem& item)
{
    Q_UNUSED(item);
}

void Window1::Event_DropObject(DragItem& item)
{
    Q_UNUSED(item);
}

bool Window1::_FileOpen_Action()
{
    return true;
}

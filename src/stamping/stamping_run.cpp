#include "main_window/window1.h"

void Window1::do_Number_pdf_file(DragItem& item)
{
    Q_UNUSED(item);
}

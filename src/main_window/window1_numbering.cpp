// The main window's names for the numbering rules, which live in numbering/.

#include "main_window/window1.h"

#include "numbering/increment.h"
#include "numbering/names.h"
#include "numbering/page_list.h"

// Unlike the other forwarders here, this one adds window state: the fl_zero flag goes to
// numbering::Incremente as its third argument.
QString Window1::Incremente(const QString& num, bool second)
{
    return numbering::Incremente(num, second, fl_zero);
}

bool Window1::test_isNumeric(const QString& text)
{
    return numbering::test_isNumeric(text);
}

// Changes text in place; the caller's string receives the result.
void Window1::incrementeStr(QString& text)
{
    numbering::incrementeStr(text);
}

QString Window1::do_NewName(const QString& fileName, const QString& number)
{
    return numbering::do_NewName(fileName, number);
}

QString Window1::ConvertText(const QString& text, const QString& pageText, const QString& countText)
{
    return numbering::ConvertText(text, pageText, countText);
}

QString Window1::ListWOpdf(const QString& list)
{
    return numbering::ListWOpdf(list);
}

// The page count goes on unchanged as a 64-bit number.
QString Window1::evalue_pagesToStamp(const QString& expression, int64_t nPages)
{
    return numbering::evalue_pagesToStamp(expression, nPages);
}

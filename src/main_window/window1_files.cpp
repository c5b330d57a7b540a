// The main window's opening and closing, its background, the destination
// folder, the stamp-data and preferences files, and the new-version answer.

#include "main_window/window1.h"

#include <QPainter>
#include <QUrl>

void Window1::Event_Open()
{
}

void Window1::Event_Close()
{
}

void Window1::Event_Paint(QPainter& g)
{
    g.fillRect(QRect(0, 0, content()->width(), content()->height()), QColor(220, 220, 220));
}

void Window1::do_choose_Folder()
{
}

void Window1::load_stamp_data(const QString& path, bool forPreferences)
{
    Q_UNUSED(path);
    Q_UNUSED(forPreferences);
}

void Window1::save_stamp_data(const QString& path, bool forPreferences)
{
    Q_UNUSED(path);
    Q_UNUSED(forPreferences);
}

bool Window1::_LoadStampData_Action()
{
    return true;
}

bool Window1::_SaveStampData_Action()
{
    return true;
}

void Window1::FileDownloader_FileReceived(const QUrl& url, int httpStatus, const QByteArray& body)
{
    Q_UNUSED(url);
    Q_UNUSED(httpStatus);
    Q_UNUSED(body);
}

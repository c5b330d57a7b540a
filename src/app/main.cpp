#include "app/globals.h"
#include "main_window/window1.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellox"));
    QApplication::setApplicationVersion(QStringLiteral("2.75"));
    Window1* window = Window1::instance();
    window->show();
    return app.exec();
}

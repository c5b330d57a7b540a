#include "test_case.h"

// The application object the executable's libraries need: a QApplication
// where widgets are linked, a QGuiApplication where only painting is, else
// Qt Core's.
#if defined(QT_WIDGETS_LIB)
#include <QApplication>
using Application = QApplication;
#elif defined(QT_GUI_LIB)
#include <QGuiApplication>
using Application = QGuiApplication;
#else
#include <QCoreApplication>
using Application = QCoreApplication;
#endif

int main(int argc, char** argv)
{
    return vellox_test::runAll<Application>(argc, argv);
}

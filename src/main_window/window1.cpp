#include "main_window/window1.h"

#include <QPointer>

namespace {
QPointer<Window1> shared;
}

Window1::Window1(QWidget* parent) : QMainWindow(parent)
{
    if (!shared)
        shared = this;
}

Window1::~Window1() = default;

Window1* Window1::instance()
{
    if (!shared)
        shared = new Window1;
    return shared;
}

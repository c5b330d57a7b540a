#pragma once
// A test case with a fresh main window for each test function. The window is
// built after the settings were reset and the temporary folder made; what a
// test leaves open beside it (files-to-stamp windows, the list window its
// opening made) is closed with it.

#include "main_window/window1.h"
#include "vellox_test.h"

#include <QList>
#include <QStringList>
#include <memory>

class List_to_stamp;

class MainWindowCase : public VelloxTestCase
{
    Q_OBJECT
protected:
    std::unique_ptr<Window1> w;

    // Runs in init() right before the window is built: what the window must
    // find in place when it is built.
    virtual void beforeWindow() {}

protected slots:
    // A derived class that needs its own init()/cleanup() calls these.
    void init();
    void cleanup();
};

namespace vellox_test {
// The captions of `window`'s shown labels, check boxes, radio buttons and
// buttons that their control cuts (too narrow, or too short for its lines),
// each as "name "text" needs N, has M"; controls placed at or beyond
// `rightEdge` are never seen and are left out.
QStringList cutCaptions(QWidget* window, int rightEdge = 1 << 20);
// The files-to-stamp windows on screen.
QList<List_to_stamp*> openLists();
// The names a files-to-stamp window shows, top to bottom.
QStringList rowNames(List_to_stamp* list);
}  // namespace vellox_test

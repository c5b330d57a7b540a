// The stamp preview and the two stamp-kind pictures.

#include "main_window/window1.h"

#include "app/globals.h"
#include "app/translation.h"

#include <QLabel>
#include <QPainter>

// Does nothing with the painter; the preview shows no drawing of its own here.
void Window1::Canvas1_Paint(QPainter& g)
{
    Q_UNUSED(g);
}

bool Window1::Canvas1_MouseDown(int x, int y)
{
    Q_UNUSED(x);
    Q_UNUSED(y);
    // A press on the preview only puts the instructions text into Label10 and repaints the canvas;
    // it returns false, where the two kind pictures return true.
    Label10->setText(Translation::dc_instructions());
    Canvas1->requestRepaint();
    return false;
}

void Window1::Canvas2_Paint(QPainter& g)
{
    Q_UNUSED(g);
}

void Window1::Canvas3_Paint(QPainter& g)
{
    Q_UNUSED(g);
}

bool Window1::Canvas2_MouseDown(int x, int y)
{
    Q_UNUSED(x);
    Q_UNUSED(y);
    return true;
}

bool Window1::Canvas3_MouseDown(int x, int y)
{
    Q_UNUSED(x);
    Q_UNUSED(y);
    return true;
}

// A release inside the picture (not on its edge) chooses its stamp kind.
void Window1::Canvas2_MouseUp(int x, int y)
{
    // Strict bounds: a release at x = 0 or x = width (the edge), or outside after a drag, picks
    // nothing. Picture 2 sets type_Plomek to 1, and updateTF follows the change.
    if (x > 0 && x < Canvas2->width() && y > 0 && y < Canvas2->height()) {
        Globals::type_Plomek = 1;
        updateTF();
    }
}

void Window1::Canvas3_MouseUp(int x, int y)
{
    // Same test as Canvas2_MouseUp; picture 3 sets kind 2.
    if (x > 0 && x < Canvas3->width() && y > 0 && y < Canvas3->height()) {
        Globals::type_Plomek = 2;
        updateTF();
    }
}

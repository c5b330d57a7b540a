// The stamp preview, the stamp measure and the two stamp-kind pictures: each
// takes the window's settings once and hands them to the preview (stamping/).

#include "main_window/window1.h"

#include "shared/globals.h"
#include "app/pictures.h"
#include "shared/translation.h"
#include "stamping/stamp_preview.h"

#include <QLabel>
#include <QPainter>

stamping::StampLayout Window1::measureStampLayout(const stamping::RunSettings& settings)
{
    stamping::StampLayout layout = stamping::layoutStamp(settings);
    h_plomek = layout.height;
    if (layout.widest >= 0)
        Globals::ind_Largeur_max = layout.widest;
    return layout;
}

double Window1::measureStamp()
{
    return measureStampLayout(runSettings()).height;
}

void Window1::Canvas1_Paint(QPainter& g)
{
    const stamping::RunSettings settings = runSettings();
    stamping::StampLayout layout = measureStampLayout(settings);
    stamping::paintPreview(g, Canvas1->width(), Canvas1->height(), layout, Label10->text(),
                           stamping::stampFace(settings), settings);
}

bool Window1::Canvas1_MouseDown(int x, int y)
{
    Q_UNUSED(x);
    Q_UNUSED(y);
    Label10->setText(Translation::dc_instructions());
    Canvas1->requestRepaint();
    return false;
}

namespace {

// A stamp-kind picture stretched over its canvas, with a grey frame when its
// kind is the current one.
void paintKindPicture(QPainter& g, const QWidget* canvas, const QImage* picture, int64_t kind)
{
    const QRectF area(0, 0, canvas->width(), canvas->height());
    // A picture that cannot be loaded leaves the canvas empty.
    if (picture && !picture->isNull()) {
        g.setRenderHint(QPainter::SmoothPixmapTransform);
        g.drawImage(area, *picture, QRectF(picture->rect()));
    }
    if (Globals::type_Plomek == kind) {
        QPen pen(QColor(122, 122, 122));
        pen.setWidthF(2);
        pen.setJoinStyle(Qt::MiterJoin);
        g.setPen(pen);
        g.setBrush(Qt::NoBrush);
        // The pen runs inside the canvas: its outer edge on the canvas's edge.
        g.drawRect(area.adjusted(1, 1, -1, -1));
    }
}

}  // namespace

void Window1::Canvas2_Paint(QPainter& g)
{
    paintKindPicture(g, Canvas2, type1(), 1);
}

void Window1::Canvas3_Paint(QPainter& g)
{
    paintKindPicture(g, Canvas3, type2(), 2);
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
    if (x > 0 && x < Canvas2->width() && y > 0 && y < Canvas2->height())
        chooseKind(1);
}

void Window1::Canvas3_MouseUp(int x, int y)
{
    if (x > 0 && x < Canvas3->width() && y > 0 && y < Canvas3->height())
        chooseKind(2);
}

void Window1::chooseKind(int64_t kind)
{
    Globals::type_Plomek = kind;
    updateTF();
}

#pragma once
// The stamp as the preview shows it: a group of vector shapes laid out from
// the stamp texts, sizes and settings, one canvas unit standing for one point.
// Its texts are the page's: shaped by the PDF engine in the faces the page is
// written in, measured by their shaped widths and drawn from the outlines of
// the same glyphs, so that the window shows what the page holds in every
// script.
//
// The layout also gives the two values the stamping run takes over: the stamp
// height (both kinds) and the stamp line that is widest (block stamp).

#include "stamping/run_settings.h"

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;

// One vector shape of the preview. A text shape is centred horizontally on x
// with its baseline at y and turned by `rotation` radians (clockwise on the
// screen) about that point; an oval or a rectangle is centred on (x, y). A
// stamp text is drawn from `glyphs`, the rest (the sample text, the
// messages) from `text` in `face`.
struct Shape2D
{
    enum class Kind { Text, Oval, Rectangle };
    Kind kind = Kind::Text;
    double x = 0;
    double y = 0;
    double width = 0;     // oval, rectangle
    double height = 0;    // oval, rectangle
    double rotation = 0;  // text
    QString text;
    QFont face;           // text without glyphs: the face, without size
    // Stamp text: the outlines of the glyphs the page draws for it, in
    // points about its position (the middle of its baseline), y downwards.
    QPainterPath glyphs;
    bool hasGlyphs = false;
    double fontSize = 0;  // text, in points
    QColor borderColor;
    QColor fillColor;
    int borderOpacity = 100;  // per cent
    int fillOpacity = 100;    // per cent
};

// An ordered list of shapes, the later drawn over the earlier, turned as a
// whole by `rotation` radians (clockwise on the screen) about its origin.
struct Group2D
{
    std::vector<Shape2D> shapes;
    double rotation = 0;

    void append(const Shape2D& shape) { shapes.push_back(shape); }
    void insertFirst(const Shape2D& shape) { shapes.insert(shapes.begin(), shape); }
};

namespace stamping {

// The Qt face of the font file the PDF engine uses for `pdfFamily` in
// `pdfStyle` (the file is added to the application's fonts once), for the
// sample text under the stamp. Kerning and hinting are off, as on the page.
QFont stampFace(const QString& pdfFamily, int64_t pdfStyle);
// The face of the settings' font (myDynaPDFFont / myDynaPDFStyle).
QFont stampFace(const RunSettings& settings);

// `face` at `size` points on `device`: one device unit is one point.
QFont fontAt(const QFont& face, double size, const QPaintDevice* device);

// The font the stamp is written in, as the PDF engine is asked for it.
struct StampFont
{
    QString family;
    int64_t style = 0;
};
// The settings' font (myDynaPDFFont / myDynaPDFStyle).
StampFont stampFont(const RunSettings& settings);

// Measures at `size` points in units of points, as the page has them (0 for
// a size that cannot be drawn): the shaped width of a text, the ascent and
// the ascent and descent together of the font.
double textWidth(const StampFont& font, double size, const QString& text);
double textAscent(const StampFont& font, double size);
double lineHeight(const StampFont& font, double size);

// The outlines of the glyphs the page draws for `text` at `size` points, its
// pen starting at (0, 0), y downwards; `width` gets its shaped width.
QPainterPath textGlyphs(const StampFont& font, double size, const QString& text, double* width = nullptr);

struct StampLayout
{
    std::shared_ptr<Group2D> group;
    double wmax = 0;       // width used for the horizontal place
    double height = 0;     // the stamp height
    double cy = 0;         // circular stamp: centre of the circles in the group
    double pivot = 0;      // depth in the group of the point the stamp turns about
    int64_t widest = -1;   // block stamp: member of the widest line; -1 for the circular stamp
};

// Lays out the stamp of the settings' kind from its texts and sizes, in the
// group's own coordinates (x = 0 the stamp's axis, y downwards from 0).
StampLayout layoutStamp(const RunSettings& settings);

// Where the group goes on a canvas W x H: the axis x and the displacement of
// the group's origin; the group's rotation is set from the settings' angle.
struct StampPlacement
{
    double posX = 0;
    double dx = 0;
    double dy = 0;
};
StampPlacement placeStamp(StampLayout& layout, int W, int H, const RunSettings& settings);

// Draws `group` displaced by (dx, dy).
void drawGroup(QPainter& g, const Group2D& group, double dx, double dy);

// The whole preview: white background, the sample text under the stamp, the
// message lines, the stamp placed by the settings. Returns where it went.
StampPlacement paintPreview(QPainter& g, int W, int H, StampLayout& layout, const QString& message, const QFont& face,
                            const RunSettings& settings);

}  // namespace stamping

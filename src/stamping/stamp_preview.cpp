#include "stamping/stamp_preview.h"

#include "shared/translation.h"
#include "numbering/names.h"
#include "pdf/pdf_engine.h"
#include "stamping/stamp_geometry.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QStringList>
#include <cmath>

namespace stamping {

namespace {

const QColor kWhite(0xFF, 0xFF, 0xFF);

// The stamp's colour as the page gets it: solid, whatever transparency a
// stamp-data file gave it.
QColor stampColour(const RunSettings& settings)
{
    const QColor& c = settings.color_Plomek;
    return QColor(c.red(), c.green(), c.blue());
}

// A path of the engine's outline, y turned downwards, moved by dx.
QPainterPath toPath(const PdfOutline& o, double dx)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    const double* p = o.points.data();
    const double* end = p + o.points.size();
    for (PdfOutline::Element e : o.elements) {
        const int n = e == PdfOutline::Close ? 0 : e == PdfOutline::Quad ? 2 : e == PdfOutline::Cubic ? 3 : 1;
        if (p + 2 * n > end)
            break;
        switch (e) {
        case PdfOutline::Move:
            path.moveTo(dx + p[0], -p[1]);
            break;
        case PdfOutline::Line:
            path.lineTo(dx + p[0], -p[1]);
            break;
        case PdfOutline::Quad:
            path.quadTo(dx + p[0], -p[1], dx + p[2], -p[3]);
            break;
        case PdfOutline::Cubic:
            path.cubicTo(dx + p[0], -p[1], dx + p[2], -p[3], dx + p[4], -p[5]);
            break;
        case PdfOutline::Close:
            path.closeSubpath();
            break;
        }
        p += 2 * n;
    }
    return path;
}

std::vector<PdfTextUnit> unitsOf(const StampFont& font, double size, const QString& text)
{
    if (text.isEmpty() || !isDrawableSize(size))
        return {};
    return PdfEngine::TextUnits(font.family, font.style, size, text);
}

double widthOf(const std::vector<PdfTextUnit>& units)
{
    double w = 0;
    for (const PdfTextUnit& u : units)
        w += u.width;
    return w;
}

Shape2D textShape(const QString& text, const QFont& face, double size, const QColor& colour, double x, double y)
{
    Shape2D s;
    s.kind = Shape2D::Kind::Text;
    s.text = text;
    s.face = face;
    s.fontSize = size;
    s.borderColor = colour;
    s.fillColor = colour;
    s.x = x;
    s.y = y;
    return s;
}

// A stamp text shape: the glyphs of `text`, centred on x, baseline at y;
// `width` gets its shaped width.
Shape2D stampText(const StampFont& font, const QString& text, double size, const QColor& colour, double x, double y,
                  double* width = nullptr)
{
    Shape2D s = textShape(text, QFont(), size, colour, x, y);
    double w = 0;
    s.glyphs = textGlyphs(font, size, text, &w).translated(-w / 2, 0);
    s.hasGlyphs = true;
    if (width)
        *width = w;
    return s;
}

Shape2D outlineShape(Shape2D::Kind kind, double x, double y, double w, double h, bool transparent,
                     const QColor& colour)
{
    Shape2D s;
    s.kind = kind;
    s.x = x;
    s.y = y;
    s.width = w;
    s.height = h;
    s.borderOpacity = 100;
    s.borderColor = colour;
    s.fillColor = kWhite;
    s.fillOpacity = transparent ? 0 : 100;
    return s;
}

QString line(const StampFields& f, int i)
{
    return numbering::ConvertText(f.text[size_t(i)], QStringLiteral("999"), QStringLiteral("999"));
}

// The number as both layouts start from it: its text, size, width and ascent.
struct NumberMeasure
{
    QString t0;
    double s0 = 0;
    double w0 = 0;
    double A0 = 0;
    double D0 = 0;  // its descent
};

// How far the glyphs of `text` reach at `size`, as on the page.
Ink inkAt(const StampFont& font, double size, const QString& text)
{
    return inkOf(unitsOf(font, size, text));
}

// The font's descent at `size`, as the page has it.
double descentAt(const StampFont& font, double size)
{
    return lineHeight(font, size) - textAscent(font, size);
}

// The block stamp as the page draws it: the group's y 10 is the page's top
// edge of the block, the baselines, the circle and the frame where the page
// puts them below it.
void layoutBlock(StampLayout& out, const RunSettings& settings, const StampFont& font, const NumberMeasure& n)
{
    const StampFields& f = settings.fields;
    Group2D& group = *out.group;
    const QColor colour = stampColour(settings);
    double wmax = n.w0;
    int64_t widest = 0;
    const double top = 10;

    BlockMeasures m;
    double r = 0;
    if (!n.t0.isEmpty()) {
        // The circle holds the number, or grows to its width + 10.
        r = (n.w0 / 2 > n.s0 - 5) ? n.w0 / 2 + 5 : n.s0;
        m.withNumber = true;
        m.radius = r;
        m.numberDescent = n.D0;
    }
    QString texts[7];
    for (int i = 1; i <= 6; ++i) {
        texts[i] = line(f, i);
        if (texts[i].isEmpty())
            continue;
        m.present[size_t(i)] = true;
        m.size[size_t(i)] = f.size[size_t(i)];
        m.ink[size_t(i)] = inkAt(font, f.size[size_t(i)], texts[i]);
    }
    const BlockGeometry g = blockGeometry(m);

    if (m.withNumber) {
        group.append(outlineShape(Shape2D::Kind::Oval, 0, top + r, 2 * r, 2 * r, settings.fl_petit_rond_trans, colour));
        // Its baseline (r - descent)/2 below the circle's centre: the ink of
        // its figures lies about the centre whatever the font's ascent.
        group.append(stampText(font, n.t0, n.s0, colour, 0, top + r + (r - n.D0) / 2));
    }
    // The stamp height the run places a stamp at the bottom of the page by:
    // the circle + 2, 15, each line's size + 2, 2 for the frame.
    double y = top;
    if (m.withNumber)
        y += 2 * r + 2;
    y += 15;
    double lines = 0;  // the lines' sizes + 2 together
    for (int i = 1; i <= 6; ++i) {
        if (texts[i].isEmpty())
            continue;
        const double size = f.size[size_t(i)];
        double w = 0;
        group.append(stampText(font, texts[i], size, colour, 0, top + g.baseline[size_t(i)], &w));
        if (w > wmax) {
            wmax = w;
            widest = i;
        }
        lines += size + 2;
        y += size + 2;
    }
    // The block's depth as the page measures it.
    const double depth = (m.withNumber ? 2 * r + n.D0 + 2 : 0) + lines + g.added();
    if (settings.fl_withFrame) {
        // 10 beyond the widest line on each side; its top 7 points above the
        // block's top edge with a number, 3 without, and as high as the
        // block's depth + 10.
        const double frameTop = top - (m.withNumber ? 7 : 3);
        const double frameHeight = depth + 10;
        group.insertFirst(outlineShape(Shape2D::Kind::Rectangle, 0, frameTop + frameHeight / 2, wmax + 20,
                                       frameHeight, settings.fl_cadre_trans, colour));
        y += 2;
        wmax += 20;
    }
    out.wmax = wmax;
    out.widest = widest;
    // With the room tall lines take.
    out.height = (y - top) + g.added();
    // The page turns the block about the middle of its measured depth.
    out.pivot = top + depth / 2;
}

// One unit of a rim line (the glyphs shaping gives for one group of
// characters, placed and turned as one), centred on (x, y).
Shape2D rimUnit(const PdfTextUnit& u, double size, const QColor& colour, double x, double y)
{
    Shape2D s = textShape(u.text, QFont(), size, colour, x, y);
    s.glyphs = toPath(u.outline, -u.width / 2);
    s.hasGlyphs = true;
    return s;
}

// The circular stamp as the page draws it: the top of the big circle at the
// group's y 10, the circles, the rows in the middle and the rim lines where
// the page puts them about the centre.
void layoutCircular(StampLayout& out, const RunSettings& settings, const StampFont& font, const NumberMeasure& n)
{
    const StampFields& f = settings.fields;
    Group2D& group = *out.group;
    const QColor colour = stampColour(settings);
    const QString blank = QStringLiteral(" ");
    const double z0 = n.s0;
    const double z1 = f.size[1];
    const double z2 = f.size[2];
    const double z3 = f.size[3];
    const double z4 = f.size[4];

    // The rim size and the middle's measures, the number and line 3 measured
    // as a blank when empty.
    const double R = z2 > z1 ? z2 : z1;
    const QString s3 = line(f, 3);
    const QString s4 = line(f, 4);
    const QString number = n.t0.isEmpty() ? blank : n.t0;
    const QString third = s3.isEmpty() ? blank : s3;
    const double H0 = isDrawableSize(z0) ? z0 : 0;
    const double H3 = isDrawableSize(z3) ? z3 : 0;
    const double H4 = s4.isEmpty() || !isDrawableSize(z4) ? 0 : z4;
    double W = textWidth(font, z0, number);
    const double W3 = textWidth(font, z3, third);
    const double W4 = s4.isEmpty() ? 0 : textWidth(font, z4, s4);
    if (W3 > W)
        W = W3;
    if (W4 > W)
        W = W4;
    const double Hs = H0 + H3 + H4;
    double D = (W + 20 > Hs * 2) ? (W + 20) + (6 + R) * 2 : (Hs + R + 6) * 2;

    const QString s1 = line(f, 1);
    const QString s2 = line(f, 2);
    const std::vector<PdfTextUnit> units1 = unitsOf(font, z1, s1);
    const std::vector<PdfTextUnit> units2 = unitsOf(font, z2, s2);
    RingMeasures ring;
    ring.radius = D / 2;
    ring.rimSize = R;
    ring.size1 = z1;
    ring.descent1 = descentAt(font, z1);
    ring.ink1 = inkOf(units1);
    ring.unit1 = widestUnit(units1);
    ring.descent2 = descentAt(font, z2);
    ring.ink2 = inkOf(units2);
    ring.unit2 = widestUnit(units2);
    const RingGeometry rim = ringGeometry(ring);
    if (rim.grow > 0)
        D += 2 * rim.grow;
    const double cy = 10 + D / 2;
    const double small = 2 * (D / 2 - R - 6 - rim.grow);

    MiddleMeasures mm;
    mm.H0 = H0;
    mm.H3 = H3;
    mm.H4 = H4;
    mm.descent0 = n.D0;
    mm.descent3 = descentAt(font, z3);
    mm.descent4 = descentAt(font, z4);
    mm.line3Blank = third == blank;
    const MiddleRows rows = middleRows(mm);

    Shape2D N = stampText(font, n.t0, z0, colour, 0, cy - rows.number);
    Shape2D L3 = stampText(font, s3, z3, colour, 0, cy - rows.line3);
    Shape2D L4 = stampText(font, s4, z4, colour, 0, cy - rows.line4);
    group.append(outlineShape(Shape2D::Kind::Oval, 0, cy, D, D, settings.fl_grand_rond_trans, colour));
    group.append(outlineShape(Shape2D::Kind::Oval, 0, cy, small, small, settings.fl_petit_rond_trans, colour));
    group.append(N);
    group.append(L3);
    if (H4 > 0)
        group.append(L4);

    // Line 1 over the top, the tops of the characters outwards, its baseline
    // where the page has it. Each unit's place is the width of the units
    // before it; the line is centred by its width in whole points, as on
    // the page.
    const double R1 = (D / 2 - 4 - z1) + ring.descent1 - rim.in1;
    const double w1 = std::trunc(widthOf(units1));
    const double alpha = 4.7123889804 - w1 / (2 * R1);
    double q = 0;
    if (R1 > 0) {
        for (const PdfTextUnit& u : units1) {
            const double p = q;
            q = p + u.width;
            const double theta = alpha + (p + q) / (2 * R1);
            Shape2D c = rimUnit(u, z1, colour, R1 * std::cos(theta), cy + R1 * std::sin(theta));
            c.rotation = theta - 4.7123889804;
            group.append(c);
        }
    }

    // Line 2 along the bottom, upright.
    const double R2 = (D / 2 - 3) - ring.descent2 - rim.in2;
    const double w2 = std::trunc(widthOf(units2));
    const double beta = 1.5707963268 + w2 / (2 * R2);
    q = 0;
    if (R2 > 0) {
        for (const PdfTextUnit& u : units2) {
            const double p = q;
            q = p + u.width;
            const double theta = beta - (p + q) / (2 * R2);
            Shape2D c = rimUnit(u, z2, colour, R2 * std::cos(theta), cy + R2 * std::sin(theta));
            c.rotation = theta - 1.5707963268;
            group.append(c);
        }
    }

    // The stamp height the run places a stamp at the bottom of the page by:
    // the circles' span as the sizes and the font's line height give it,
    // with what a ring holding taller glyphs adds.
    const bool line4Empty = f.text[4].isEmpty();
    double wmax = n.w0;
    const double w3 = textWidth(font, z3, s3);
    const double w4 = textWidth(font, z4, s4);
    if (w3 > wmax)
        wmax = w3;
    if (w4 > wmax)
        wmax = w4;
    const double S = z0 + z3 + (line4Empty ? 0 : z4);
    if (!(wmax + 20 > 2 * S))
        wmax = 2 * S - 20;
    double T = lineHeight(font, z1);
    if (lineHeight(font, z2) > T)
        T = lineHeight(font, z2);

    out.wmax = D;
    out.cy = cy;
    out.pivot = cy;
    out.height = (wmax + 20) + 2 * (T + 6) + 2 * rim.grow;
    out.widest = -1;
}

void drawShape(QPainter& g, const Shape2D& s)
{
    switch (s.kind) {
    case Shape2D::Kind::Text: {
        if (s.text.isEmpty() || !isDrawableSize(s.fontSize))
            return;
        g.save();
        g.translate(s.x, s.y);
        g.rotate(s.rotation * 180 / 3.1415926536);
        if (s.hasGlyphs) {
            g.fillPath(s.glyphs, s.fillColor);
            g.restore();
            return;
        }
        const QFont font = fontAt(s.face, s.fontSize, g.device());
        const double w = QFontMetricsF(font, g.device()).horizontalAdvance(s.text);
        g.setFont(font);
        g.setPen(s.borderColor);
        g.drawText(QPointF(-w / 2, 0), s.text);
        g.restore();
        return;
    }
    case Shape2D::Kind::Oval:
    case Shape2D::Kind::Rectangle: {
        QColor border = s.borderColor;
        border.setAlphaF(s.borderOpacity / 100.0);
        QColor fill = s.fillColor;
        fill.setAlphaF(s.fillOpacity / 100.0);
        g.save();
        g.setPen(QPen(border, 1));
        g.setBrush(s.fillOpacity > 0 ? QBrush(fill) : QBrush(Qt::NoBrush));
        const QRectF r(s.x - s.width / 2, s.y - s.height / 2, s.width, s.height);
        if (s.kind == Shape2D::Kind::Oval)
            g.drawEllipse(r);
        else
            g.drawRect(r);
        g.restore();
        return;
    }
    }
}

}  // namespace

QFont stampFace(const QString& pdfFamily, int64_t pdfStyle)
{
    // Font file -> the face Qt knows it by, for files added already.
    static QHash<QString, QFont> faces;
    const QString path = PdfEngine::FontFilePath(pdfFamily, pdfStyle);
    QFont face;
    auto known = faces.constFind(path);
    if (!path.isEmpty() && known != faces.constEnd()) {
        face = *known;
    } else if (!path.isEmpty()) {
        const int id = QFontDatabase::addApplicationFont(path);
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (!families.isEmpty()) {
            const QRawFont raw(path, 12);
            face = QFont(families.first());
            if (raw.isValid()) {
                face.setWeight(QFont::Weight(raw.weight()));
                face.setItalic(raw.style() != QFont::StyleNormal);
            }
        } else {
            face = QFont(pdfFamily);
        }
        faces.insert(path, face);
    } else {
        face = QFont(pdfFamily);
    }
    face.setKerning(false);
    face.setHintingPreference(QFont::PreferNoHinting);
    return face;
}

QFont stampFace(const RunSettings& settings)
{
    return stampFace(settings.myDynaPDFFont, settings.myDynaPDFStyle);
}

QFont fontAt(const QFont& face, double size, const QPaintDevice* device)
{
    QFont f(face);
    if (isDrawableSize(size))
        f.setPointSizeF(size * 72.0 / device->logicalDpiY());
    return f;
}

StampFont stampFont(const RunSettings& settings)
{
    return {settings.myDynaPDFFont, settings.myDynaPDFStyle};
}

double textWidth(const StampFont& font, double size, const QString& text)
{
    return widthOf(unitsOf(font, size, text));
}

// The face's ascent and descent at `size`, as the page measures them;
// none for a size that draws nothing.
static QPointF extents(const StampFont& font, double size)
{
    if (!isDrawableSize(size))
        return QPointF();
    double ascent = 0;
    double descent = 0;
    PdfEngine::FontMetrics(font.family, font.style, &ascent, &descent);
    return QPointF(ascent, descent) * size;
}

double textAscent(const StampFont& font, double size)
{
    return extents(font, size).x();
}

double lineHeight(const StampFont& font, double size)
{
    const QPointF e = extents(font, size);
    return e.x() + e.y();
}

QPainterPath textGlyphs(const StampFont& font, double size, const QString& text, double* width)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    double pen = 0;
    for (const PdfTextUnit& u : unitsOf(font, size, text)) {
        path.addPath(toPath(u.outline, pen));
        pen += u.width;
    }
    if (width)
        *width = pen;
    return path;
}

StampLayout layoutStamp(const RunSettings& settings)
{
    const StampFont font = stampFont(settings);
    const StampFields& fields = settings.fields;
    StampLayout out;
    out.group = std::make_shared<Group2D>();
    NumberMeasure n;
    n.t0 = fields.text[0];
    n.s0 = fields.size[0];
    n.w0 = textWidth(font, n.s0, n.t0);
    n.A0 = textAscent(font, n.s0);
    n.D0 = lineHeight(font, n.s0) - n.A0;
    if (settings.type_Plomek == 1)
        layoutBlock(out, settings, font, n);
    else
        layoutCircular(out, settings, font, n);
    return out;
}

StampPlacement placeStamp(StampLayout& layout, int W, int H, const RunSettings& settings)
{
    StampPlacement p;
    const double wmax = layout.wmax;
    switch (settings.positionH) {
    case -2:
        p.posX = wmax / 2 + 5;
        break;
    case -1:
        p.posX = ((wmax / 2 + 5) + W / 2.0) / 2;
        break;
    case 1:
        p.posX = (W / 2.0 + (W - 5) - wmax / 2) / 2;
        break;
    case 2:
        p.posX = (W - 5) - wmax / 2;
        break;
    default:
        p.posX = W / 2.0;
        break;
    }
    const double theta = settings.angleRot / 180 * 3.1415926536;
    layout.group->rotation = theta;
    const double h = layout.height;
    // The stamp turns about a point of its axis that stays in place whatever
    // the angle, at the top and at the bottom alike, as on the page: the
    // middle of the block's measured depth for the block stamp, the centre
    // of the circles for the circular stamp, whose circles do not move.
    const double c = layout.pivot;
    const double turn = c * (1 - std::cos(theta));
    p.dx = p.posX + c * std::sin(theta);
    if (settings.positionV == 0)
        p.dy = double(settings.delta_Y) + turn;
    else if (settings.type_Plomek == 1)
        p.dy = (H - double(settings.delta_Y)) - h - 10 + turn;
    else
        p.dy = (H - double(settings.delta_Y)) - 2 * layout.cy + turn;
    return p;
}

void drawGroup(QPainter& g, const Group2D& group, double dx, double dy)
{
    g.save();
    g.translate(dx, dy);
    g.rotate(group.rotation * 180 / 3.1415926536);
    for (const Shape2D& s : group.shapes)
        drawShape(g, s);
    g.restore();
}

StampPlacement paintPreview(QPainter& g, int W, int H, StampLayout& layout, const QString& message, const QFont& face,
                            const RunSettings& settings)
{
    g.save();
    g.setRenderHint(QPainter::Antialiasing);
    g.setRenderHint(QPainter::TextAntialiasing);
    g.fillRect(QRectF(0, 0, W, H), kWhite);

    const bool top = settings.positionV == 0;
    const double delta = double(settings.delta_Y);

    // The sample text under the stamp shows what the filled or open circles
    // and frame hide.
    Group2D sample;
    sample.append(textShape(Translation::dc_text_under_stamp(), face, 18, Qt::black, 360, 0));
    drawGroup(g, sample, 0, top ? delta + 60 : H - 60 - delta);

    // The message lines, on the side away from the stamp.
    const QStringList lines = message.split(numbering::kLineEnd.toString());
    const QColor textColour = g.pen().color();
    for (qsizetype k = 0; k < lines.size(); ++k) {
        Group2D one;
        one.append(textShape(lines.at(k), QFont(), 12, textColour, W / 2.0, 0));
        drawGroup(g, one, 0, top ? H - 116 + 16.0 * k : 35 + 16.0 * k);
    }

    const StampPlacement p = placeStamp(layout, W, H, settings);
    drawGroup(g, *layout.group, p.dx, p.dy);
    g.restore();
    return p;
}

}  // namespace stamping

#include "stamping/stamp_preview.h"

#include "shared/translation.h"
#include "numbering/names.h"
#include "pdf/pdf_engine.h"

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

void layoutBlock(StampLayout& out, const RunSettings& settings, const StampFont& font, const NumberMeasure& n)
{
    const StampFields& f = settings.fields;
    Group2D& group = *out.group;
    const QColor colour = stampColour(settings);
    double wmax = n.w0;
    int64_t widest = 0;

    double y = 10;
    if (!n.t0.isEmpty()) {
        const double r = (n.w0 / 2 > n.s0 - 5) ? n.w0 / 2 + 5 : n.s0;
        group.append(outlineShape(Shape2D::Kind::Oval, 0, y + r, 2 * r, 2 * r, settings.fl_petit_rond_trans, colour));
        // Its baseline (r - descent)/2 below the circle's centre, as on the
        // page: the ink of its figures lies about the centre whatever the
        // font's ascent (half the ascent put a Nastaliq number, whose face
        // is twice as high as its figures, below its circle).
        group.append(stampText(font, n.t0, n.s0, colour, 0, y + r + (r - n.D0) / 2));
        y += 2 * r + 2;
    }
    y += 15;
    for (int i = 1; i <= 6; ++i) {
        const QString s = line(f, i);
        if (s.isEmpty())
            continue;
        const double size = f.size[size_t(i)];
        double w = 0;
        group.append(stampText(font, s, size, colour, 0, y, &w));
        if (w > wmax) {
            wmax = w;
            widest = i;
        }
        y += size + 2;
    }
    if (settings.fl_withFrame) {
        // 10 beyond the widest line on each side, as on the page and as the
        // width the stamp is placed by.
        group.insertFirst(
            outlineShape(Shape2D::Kind::Rectangle, 0, y / 2, wmax + 20, y - 10, settings.fl_cadre_trans, colour));
        y += 2;
        wmax += 20;
    }
    out.wmax = wmax;
    out.widest = widest;
    out.height = y - 10;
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

void layoutCircular(StampLayout& out, const RunSettings& settings, const StampFont& font, const NumberMeasure& n)
{
    const StampFields& f = settings.fields;
    Group2D& group = *out.group;
    const QColor colour = stampColour(settings);
    const QString& t0 = n.t0;
    const double s0 = n.s0;
    const double A0 = n.A0;
    double wmax = n.w0;

    Shape2D N = stampText(font, t0, s0, colour, 0, 0);

    const QString s3 = line(f, 3);
    const double z3 = f.size[3];
    double w3 = 0;
    Shape2D L3 = stampText(font, s3, z3, colour, 0, 0, &w3);
    if (w3 > wmax)
        wmax = w3;

    const bool line4Empty = f.text[4].isEmpty();
    const QString s4 = line(f, 4);
    const double z4 = f.size[4];
    double w4 = 0;
    Shape2D L4 = stampText(font, s4, z4, colour, 0, 0, &w4);
    if (w4 > wmax)
        wmax = w4;
    if (line4Empty)
        L4.fontSize = 0;

    // The small circle holds the widest of the three rows, or is as high as
    // their sizes together. The rows start at the same depth in both cases,
    // so that the stamp's top keeps its place in the group.
    const double S = s0 + z3 + (line4Empty ? 0 : z4);
    if (!(wmax + 20 > 2 * S))
        wmax = 2 * S - 20;
    const double o = (wmax / 2 + 10) - s0;
    const double small = wmax + 20;

    const double A4 = textAscent(font, z4);
    const double D4 = lineHeight(font, z4) - A4;
    L3.y = 10 + o + A4;
    N.y = L3.y + A0 + D4 + 2;
    L4.y = N.y + A0 + D4 + 2;
    double smallY = line4Empty ? (N.y + L3.y - A4) / 2 : (N.y + L3.y + L4.y - A4) / 3;
    if (s3.isEmpty())
        N.y += A0 / 2 - 2;
    if (t0.isEmpty())
        L4.y = L3.y + A0 + D4 + 2;

    // The ring takes the taller of the two rim sizes.
    const double z1 = f.size[1];
    const double z2 = f.size[2];
    double T = lineHeight(font, z1);
    double A = textAscent(font, z1);
    if (lineHeight(font, z2) > T) {
        T = lineHeight(font, z2);
        A = textAscent(font, z2);
    }
    const double shift = T + 6;
    smallY += shift;
    N.y += shift;
    L3.y += shift;
    L4.y += shift;
    const double cy = smallY;
    const double big = small + 2 * shift;

    group.append(outlineShape(Shape2D::Kind::Oval, 0, cy, big, big, settings.fl_grand_rond_trans, colour));
    group.append(outlineShape(Shape2D::Kind::Oval, 0, cy, small, small, settings.fl_petit_rond_trans, colour));
    group.append(N);
    group.append(L3);
    if (!line4Empty)
        group.append(L4);
    wmax = big;

    // Line 1 over the top, the tops of the characters outwards. Each unit's
    // place is the width of the units before it; the line is centred by the
    // same widths.
    const std::vector<PdfTextUnit> units1 = unitsOf(font, z1, line(f, 1));
    const double w1 = widthOf(units1);
    const double R1 = small / 2 + 3 + T - A;
    const double alpha = 4.7123889804 - 3.1415926536 * w1 / (6.2831853072 * R1);
    double q = 0;
    for (const PdfTextUnit& u : units1) {
        const double p = q;
        q = p + u.width;
        const double theta = alpha + (p + q) / (2 * R1);
        Shape2D c = rimUnit(u, z1, colour, R1 * std::cos(theta), cy + R1 * std::sin(theta));
        c.rotation = theta - 4.7123889804;
        group.append(c);
    }

    // Line 2 along the bottom, upright.
    const std::vector<PdfTextUnit> units2 = unitsOf(font, z2, line(f, 2));
    const double w2 = widthOf(units2);
    const double R2 = small / 2 + 3 + textAscent(font, z2);
    const double beta = 1.5707963268 + w2 / (2 * R2);
    q = 0;
    for (const PdfTextUnit& u : units2) {
        const double p = q;
        q = p + u.width;
        const double theta = beta - (p + q) / (2 * R2);
        Shape2D c = rimUnit(u, z2, colour, R2 * std::cos(theta), cy + R2 * std::sin(theta));
        c.rotation = theta - 1.5707963268;
        group.append(c);
    }

    out.wmax = wmax;
    out.cy = cy;
    out.height = big;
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
    // the angle, at the top and at the bottom alike, as on the page: 1.1 h/2
    // below the group's top for the block stamp (near its middle), the centre
    // of the circles for the circular stamp, whose circles do not move.
    const double c = settings.type_Plomek == 1 ? 1.1 * h / 2 : layout.cy;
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

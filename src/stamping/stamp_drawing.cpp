#include "stamping/stamp_drawing.h"

#include "numbering/names.h"
#include "pdf/pdf_engine.h"
#include "stamping/rotation.h"
#include "stamping/stamp_geometry.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <utility>

namespace stamping {

namespace {

const int64_t kWhite = 0xFFFFFF;  // RGB(255, 255, 255)

// a + b + c of whole numbers, formed without overflow, then taken as a Double.
double wholeSum(int64_t a, int64_t b, int64_t c)
{
    return double(__int128(a) + __int128(b) + __int128(c));
}

// Top edge of the stamp: `margin` points below the page's top edge, or the
// stamp height plus the margin above its bottom edge, moved away from that
// edge by the offset.
double topEdge(PdfEngine& e, const RunSettings& s, int64_t stampHeight)
{
    if (s.positionV == 0)
        return e.GetPageHeight() - wholeSum(s.delta_Y, 25, 0);
    return wholeSum(stampHeight, 25, s.delta_Y);
}

// Horizontal centre of a stamp `width` points wide, by the horizontal position.
double axisFor(PdfEngine& e, const RunSettings& s, double width)
{
    switch (s.positionH) {
    case -2:
        return width / 2 + 25;
    case -1:
        return (e.GetPageWidth() / 2 + width / 2 + 25) / 2;
    case 1: {
        const double pw = e.GetPageWidth();
        return (pw + pw / 2 - 25 - width / 2) / 2;
    }
    case 2:
        return e.GetPageWidth() - 25 - width / 2;
    default:
        return e.GetPageWidth() / 2;
    }
}

void setFont(PdfEngine& e, const RunSettings& s, double size)
{
    e.SetFont(s.myDynaPDFFont, s.myDynaPDFStyle, size, true, 2);
}

// Selects the number's font and gives the radius of the circle around the
// number (its text height, or half its width + 5 when it is wider) and the
// font's descent.
std::pair<double, double> numberCircle(PdfEngine& e, const RunSettings& s, double size, const QString& number)
{
    setFont(e, s, size);
    const double D = e.GetDescent();
    double R = e.GetTextHeight(0, number);
    const double nw = e.GetTextWidth(number);
    if (nw + 10 > 2 * R)
        R = nw / 2 + 5;
    return {R, D};
}

// How far the glyphs of `text` reach in the current font.
Ink inkOf(PdfEngine& e, const QString& text)
{
    Ink ink;
    e.GetTextInk(text, &ink.ascent, &ink.descent);
    return ink;
}

void applyOrientation(PdfEngine& e)
{
    const int o = e.GetOrientation();
    if (o != 0)
        e.SetOrientationEx(o);
}

// The smallest upright rectangle holding `r` turned by `angle` radians
// about (cx, cy).
QRectF turnedBounds(const QRectF& r, double cx, double cy, double angle)
{
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    for (const QPointF& corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
        const QPointF p = Rotation::rotated(cx, cy, corner.x(), corner.y(), angle);
        x0 = std::min(x0, p.x());
        y0 = std::min(y0, p.y());
        x1 = std::max(x1, p.x());
        y1 = std::max(y1, p.y());
    }
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

// Where a text `width` points wide, in the current font, lies when written
// from (x, baseline): from its descent to its size above the baseline.
QRectF textBox(PdfEngine& e, double x, double baseline, double width)
{
    const double descent = std::abs(e.GetDescent());
    return QRectF(x, baseline - descent, width, e.GetTextHeight(0, QString()) + descent);
}

// Adds `box` to `words` when the text it holds shows a word.
void addWords(QRectF& words, const QString& text, const QRectF& box)
{
    if (!text.trimmed().isEmpty())
        words |= box;
}

// Writes `text` centred on the vertical through `axisX`, its baseline at
// `baseline`, the whole turned by -angle radians about (cx, cy); adds where
// it lies to `words`.
void writeCentred(PdfEngine& e, const RunSettings& s, const QString& text, double axisX, double baseline, double cx,
                  double cy, double angle, QRectF& words)
{
    const double w = std::trunc(e.GetTextWidth(text));
    const QPointF at = Rotation::rotated(cx, cy, axisX - w / 2, baseline, -angle);
    e.WriteAngleText(text, -s.angleRot, at.x(), at.y(), 0, 0);
    addWords(words, text, turnedBounds(textBox(e, axisX - w / 2, baseline, e.GetTextWidth(text)), cx, cy, -angle));
}

const QString& fieldText(const StampFields& f, int64_t index)
{
    return f.text[size_t(index >= 0 && index < 7 ? index : 0)];
}

double fieldSize(const StampFields& f, int64_t index)
{
    return f.size[size_t(index >= 0 && index < 7 ? index : 0)];
}

// Writes `text` along the circle of radius `radius` about (cx, cy), one unit
// at a time (the glyphs shaping gives for one group of characters: a letter
// with its marks, a ligature, a conjunct), in display order: each unit at the
// point (-radius, 0) turned by the running angle `alpha` (radians) and written
// along the direction of the circle at its middle. The units advance by the
// widths of the shaped line, the ones its width, and so the start angle, adds
// up. `sense` -1 runs clockwise (over the top), +1 counter-clockwise (under
// the bottom). Adds where each unit lies to `words`.
void writeRim(PdfEngine& e, const QString& text, double cx, double cy, double radius, double alpha, int sense,
              QRectF& words)
{
    PdfMatrix m;
    const bool shows = !text.trimmed().isEmpty();
    const std::vector<PdfTextUnit>& units = e.GetTextUnits(text);
    for (size_t k = 0; k < units.size(); ++k) {
        const double cw = units[k].width;
        m.a = std::cos(alpha);
        m.b = std::sin(alpha);
        m.c = -std::sin(alpha);
        m.d = std::cos(alpha);
        m.x = cx;
        m.y = cy;
        double px = -radius;
        double py = 0;
        m.Transform(px, py);
        const double angle = ((alpha + sense * (cw / radius) * 0.5) * 180 / 3.1415926536) - sense * 90;
        e.WriteTextUnit(text, k, angle, px, py);
        // The unit's box, turned by its angle about its start point.
        if (shows)
            words |= turnedBounds(textBox(e, px, py, cw), px, py, angle * 3.1415926536 / 180);
        alpha = alpha + sense * (cw / radius);
    }
}

QRectF circleBounds(double cx, double cy, double radius)
{
    return QRectF(cx - radius, cy - radius, 2 * radius, 2 * radius);
}

}  // namespace

QRectF drawBlockStamp(PdfEngine& e, const RunSettings& s, int64_t stampHeight, const QString& number, int64_t colour,
                      int64_t pagesCovered, int64_t pageCount, int64_t pageNumber, QRectF* text)
{
    QRectF words;
    const StampFields& f = s.fields;
    const QString covered = QString::number(pagesCovered);
    const QString count = QString::number(pageCount);
    const QString page = QString::number(pageNumber);
    const bool withNumber = !f.text[0].isEmpty();

    applyOrientation(e);
    double y0 = topEdge(e, s, stampHeight);

    // Width of the block: the widest line the preview found, with "#i" filled
    // with the pages covered so that the block keeps one width on every page.
    const int64_t widest = s.ind_Largeur_max;
    const QString widestText = numbering::ConvertText(fieldText(f, widest), covered, count);
    setFont(e, s, fieldSize(f, widest));
    double W = e.GetTextWidth(widestText);
    if (s.fl_withFrame)
        W += 20;
    const double x = axisFor(e, s, W);

    // Measure the height of the block and its vertical centre.
    double y = y0;
    double H = 0;
    if (withNumber) {
        const auto [R, D] = numberCircle(e, s, f.size[0], number);
        y = y0 - R - (R + D + 2);
        H = 2 * R + D + 2;
    }
    H += 10;
    // The lines of this page, "#i" and "#n" filled in once for measuring and
    // drawing.
    QString lines[7];
    for (int i = 1; i <= 6; ++i)
        lines[i] = numbering::ConvertText(f.text[i], page, count);
    // How far the glyphs of each line reach: a line taller than the Latin
    // its size was made for is given the room its glyphs need.
    BlockMeasures measures;
    if (withNumber) {
        const auto [R, D] = numberCircle(e, s, f.size[0], number);
        measures.withNumber = true;
        measures.radius = R;
        measures.numberDescent = D;
    }
    for (int i = 1; i <= 6; ++i) {
        if (lines[i].isEmpty())
            continue;
        measures.present[size_t(i)] = true;
        measures.size[size_t(i)] = f.size[i];
        setFont(e, s, f.size[i]);
        measures.ink[size_t(i)] = inkOf(e, lines[i]);
    }
    const BlockGeometry geometry = blockGeometry(measures);
    for (int i = 1; i <= 6; ++i) {
        if (lines[i].isEmpty())
            continue;
        y -= f.size[i] + 2 + geometry.extra[size_t(i)];
        H += f.size[i] + 2 + geometry.extra[size_t(i)];
    }
    y -= geometry.extraBelow;
    H += geometry.extraBelow;
    const double yc = (y0 + y) / 2;

    y0 = topEdge(e, s, stampHeight);
    y = y0;
    const double a = s.angleRot / 180 * 3.1415926536;

    // Where the block lies: its frame, its circle and its lines, each added
    // as it is drawn.
    QRectF extent;
    if (s.fl_withFrame) {
        const double fy = withNumber ? yc + 2 : yc - 2;
        extent = turnedBounds(QRectF(x - W / 2, fy - H / 2, W, H), x, fy, -a);
        e.SetFillColor(kWhite);
        e.SetStrokeColor(colour);
        e.SaveGraphicState();
        e.RotateCoords(-s.angleRot, x, fy);
        if (!s.fl_cadre_trans)
            e.Rectangle(-W / 2, -H / 2, W, H, 3);
        e.Rectangle(-W / 2, -H / 2, W, H, 4);
        e.RestoreGraphicState();
    }

    if (withNumber) {
        const auto [R, D] = numberCircle(e, s, f.size[0], number);
        y = y0 - R;
        e.SetFillColor(kWhite);
        e.SetStrokeColor(colour);
        const QPointF centre = Rotation::rotated(x, yc, x, y, -a);
        e.DrawCircle(centre.x(), centre.y(), R, s.fl_petit_rond_trans ? 4 : 5);
        extent |= circleBounds(centre.x(), centre.y(), R);
        e.SetFillColor(colour);
        y -= (R - D) / 2;
        writeCentred(e, s, number, x, y, x, yc, a, words);
        y -= (R + D) / 2 + 2;
    }

    e.SetLineWidth(1);

    for (int j = 1; j <= 6; ++j) {
        const QString& line = lines[j];
        if (line.isEmpty())
            continue;
        y -= f.size[j] + 2 + geometry.extra[size_t(j)];
        setFont(e, s, f.size[j]);
        e.SetFillColor(colour);
        writeCentred(e, s, line, x, y, x, yc, a, words);
        // The line from its descent to its size above the baseline, or as
        // far as its glyphs reach beyond.
        const double w = e.GetTextWidth(line);
        const Ink& ink = measures.ink[size_t(j)];
        const double descent = std::max(std::abs(e.GetDescent()), ink.descent);
        const double ascent = std::max(f.size[j], ink.ascent);
        extent |= turnedBounds(QRectF(x - w / 2, y - descent, w, ascent + descent), x, yc, -a);
    }
    if (text)
        *text = words;
    return extent;
}

bool stampDrawsNothing(const RunSettings& s)
{
    if (s.type_Plomek != 1 || !s.fields.text[0].isEmpty() || s.fl_withFrame)
        return false;
    for (int i = 1; i <= 6; ++i) {
        if (!s.fields.text[size_t(i)].trimmed().isEmpty())
            return false;
    }
    return true;
}

QRectF drawCircularStamp(PdfEngine& e, const RunSettings& s, int64_t stampHeight, const QString& number,
                         int64_t colour, int64_t pagesCovered, int64_t pageCount, int64_t pageNumber, QRectF* text)
{
    QRectF words;
    const StampFields& f = s.fields;
    const QString covered = QString::number(pagesCovered);
    const QString count = QString::number(pageCount);
    const QString page = QString::number(pageNumber);
    const QString blank = QStringLiteral(" ");

    applyOrientation(e);
    const double top = topEdge(e, s, stampHeight);
    double cx = e.GetPageWidth() / 2;

    // The ring between the circles is as wide as the larger rim size.
    double R = f.size[1];
    if (f.size[2] > R)
        R = f.size[2];

    // Measures of the centre block, "#i" filled with the pages covered so the
    // circle keeps one size on every page of a run.
    const QString numberText = number.isEmpty() ? blank : number;
    setFont(e, s, f.size[0]);
    const double H0 = e.GetTextHeight(0, numberText);
    double W = e.GetTextWidth(numberText);

    QString line3 = numbering::ConvertText(f.text[3], covered, count);
    if (line3.isEmpty())
        line3 = blank;
    setFont(e, s, f.size[3]);
    const double H3 = e.GetTextHeight(0, line3);
    const double W3 = e.GetTextWidth(line3);

    const QString line4 = numbering::ConvertText(f.text[4], covered, count);
    double H4 = 0;
    double W4 = 0;
    if (!line4.isEmpty()) {
        setFont(e, s, f.size[4]);
        H4 = e.GetTextHeight(0, line4);
        W4 = e.GetTextWidth(line4);
    }
    if (W3 > W)
        W = W3;
    if (W4 > W)
        W = W4;

    const double Hs = H0 + H3 + H4;
    double D = (W + 20 > Hs * 2) ? (W + 20) + (6 + R) * 2 : (Hs + R + 6) * 2;

    // The rim lines of this page, and how far their glyphs reach: a ring
    // that would not hold them grows, and a line whose glyphs would cross
    // the big circle moves in.
    const QString text1 = numbering::ConvertText(f.text[1], page, count);
    const QString text2 = numbering::ConvertText(f.text[2], page, count);
    RingMeasures ring;
    ring.radius = D / 2;
    ring.rimSize = R;
    ring.size1 = f.size[1];
    setFont(e, s, f.size[1]);
    ring.descent1 = e.GetDescent();
    ring.ink1 = inkOf(e, text1);
    if (ring.ink1.ascent > 0 || ring.ink1.descent > 0)
        ring.unit1 = widestUnit(e.GetTextUnits(text1));
    setFont(e, s, f.size[2]);
    ring.descent2 = e.GetDescent();
    ring.ink2 = inkOf(e, text2);
    if (ring.ink2.ascent > 0 || ring.ink2.descent > 0)
        ring.unit2 = widestUnit(e.GetTextUnits(text2));
    const RingGeometry rim = ringGeometry(ring);
    if (rim.grow > 0)
        D += 2 * rim.grow;

    cx = axisFor(e, s, D);
    const double cy = top - D / 2;
    const double theta = s.angleRot / 180 * 3.1415926536;

    e.SetFillColor(kWhite);
    e.SetStrokeColor(colour);
    e.DrawCircle(cx, cy, D / 2, s.fl_grand_rond_trans ? 4 : 5);
    e.DrawCircle(cx, cy, D / 2 - R - 6 - rim.grow, s.fl_petit_rond_trans ? 4 : 5);

    e.SetFillColor(colour);
    e.SetLineWidth(1.0);

    double r = D / 2 - 4;

    // Line 3 above the number, the number, line 4 below it.
    QString text3 = numbering::ConvertText(f.text[3], page, count);
    if (text3.isEmpty())
        text3 = blank;
    setFont(e, s, f.size[3]);
    double y = (Hs / 2 + cy - H3) + e.GetDescent();
    if (H4 > 0)
        y += H0 / 3;
    writeCentred(e, s, text3, cx, y, cx, cy, theta, words);
    y = y - e.GetDescent() - 2;
    if (text3 == blank)
        y = cy + H3 + H4 / 2;

    setFont(e, s, f.size[0]);
    y = (e.GetDescent() - e.GetTextHeight(0, number) - 3) + y;
    writeCentred(e, s, number, cx, y, cx, cy, theta, words);
    y = y - (e.GetDescent() + 2);

    if (H4 > 0) {
        const QString text4 = numbering::ConvertText(f.text[4], page, count);
        if (!text4.isEmpty()) {
            setFont(e, s, f.size[4]);
            y = (e.GetDescent() - e.GetTextHeight(0, text4) - 3) + y;
            writeCentred(e, s, text4, cx, y, cx, cy, theta, words);
        }
    }

    // Line 1 along the upper rim, centred on the top, left to right: it
    // starts half its arc counter-clockwise of the top and goes clockwise.
    setFont(e, s, f.size[1]);
    const double w1 = std::trunc(e.GetTextWidth(text1));
    const double r1 = (r - e.GetTextHeight(0, text1)) + e.GetDescent() - rim.in1;
    if (r1 > 0)
        writeRim(e, text1, cx, cy, r1, -1.5707963268 + (3.1415926536 / (6.2831853072 * r1)) * w1 - theta, -1, words);

    // Line 2 along the lower rim, centred on the bottom, left to right: it
    // starts half its arc clockwise of the bottom and goes counter-clockwise.
    r = D / 2 - 3;
    setFont(e, s, f.size[2]);
    const double w2 = std::trunc(e.GetTextWidth(text2));
    const double r2 = r - e.GetDescent() - rim.in2;
    if (r2 > 0)
        writeRim(e, text2, cx, cy, r2, 1.5707963268 - (3.1415926536 / (6.2831853072 * r2)) * w2 - theta, 1, words);
    if (text)
        *text = words;
    return circleBounds(cx, cy, D / 2);
}

}  // namespace stamping

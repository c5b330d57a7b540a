#include "stamping/stamp_geometry.h"

#include "pdf/pdf_engine.h"

#include <algorithm>

namespace stamping {

Ink inkOf(const std::vector<PdfTextUnit>& units)
{
    Ink ink;
    for (const PdfTextUnit& u : units) {
        ink.ascent = std::max(ink.ascent, u.inkAscent);
        ink.descent = std::max(ink.descent, u.inkDescent);
    }
    return ink;
}

double BlockGeometry::added() const
{
    double sum = extraBelow;
    for (double e : extra)
        sum += e;
    return sum;
}

BlockGeometry blockGeometry(const BlockMeasures& m)
{
    BlockGeometry g;
    // What lies above the first line: the circle around the number ends 2
    // points above the pen, the frame 3 points above the top edge.
    double reachBelow = m.withNumber ? -2 : -3;
    g.afterNumber = m.withNumber ? 2 * m.radius + 2 : 0;
    double pen = g.afterNumber;
    for (int i = 1; i <= 6; ++i) {
        if (!m.present[size_t(i)])
            continue;
        const double gap = m.size[size_t(i)] + 2;
        // The glyphs of the line above and of this one, and room between.
        const double need = reachBelow + m.ink[size_t(i)].ascent + kInkClearance;
        if (need > gap)
            g.extra[size_t(i)] = need - gap;
        pen += gap + g.extra[size_t(i)];
        g.baseline[size_t(i)] = pen;
        reachBelow = m.ink[size_t(i)].descent;
    }
    // The frame ends the number font's descent + 3 points below the last
    // baseline, 7 points without a number.
    const double room = m.withNumber ? m.numberDescent + 3 : 7;
    const double need = reachBelow + kInkClearance;
    if (need > room)
        g.extraBelow = need - room;
    return g;
}

double widestUnit(const std::vector<PdfTextUnit>& units)
{
    double w = 0;
    for (const PdfTextUnit& u : units)
        w = std::max(w, u.width);
    return w;
}

namespace {

// How far inside its circle the middle of a unit `width` wide reaches,
// the unit being written straight from a point of the circle of `radius`:
// the sagitta of its chord.
double sagitta(double width, double radius)
{
    return radius > width ? width * width / (8 * radius) : width / 2;
}

}  // namespace

RingGeometry ringGeometry(const RingMeasures& m)
{
    RingGeometry g;
    // Line 1 is written over the top, the tops of its glyphs outwards: its
    // baseline lies 4 points + its size - its descent inside the big
    // circle. Line 2 runs under the bottom upright, the feet of its glyphs
    // outwards: its baseline lies 3 points + its descent inside it. Each
    // unit is written straight from a point of its circle, so the glyphs
    // reach outwards a little beyond their ink's height (what they overhang
    // their advance), and inwards by their chord's sagitta.
    const double out1 = 4 + m.size1 - m.descent1;
    const double out2 = 3 + m.descent2;
    const double outwards = kInkClearance + 0.5;
    if (m.ink1.ascent > 0 && m.ink1.ascent + outwards > out1)
        g.in1 = m.ink1.ascent + outwards - out1;
    if (m.ink2.descent > 0 && m.ink2.descent + outwards > out2)
        g.in2 = m.ink2.descent + outwards - out2;
    // The ring holds each line from its outer edge to the small circle.
    const double ring = m.rimSize + 6;
    double need = ring;
    if (m.ink1.ascent > 0 || m.ink1.descent > 0) {
        const double sag = sagitta(m.unit1, m.radius - out1 - g.in1 - m.ink1.descent);
        need = std::max(need, g.in1 + out1 + m.ink1.descent + sag + kInkClearance);
    }
    if (m.ink2.ascent > 0 || m.ink2.descent > 0) {
        const double sag = sagitta(m.unit2, m.radius - out2 - g.in2 - m.ink2.ascent);
        need = std::max(need, g.in2 + out2 + m.ink2.ascent + sag + kInkClearance);
    }
    g.grow = need - ring;
    return g;
}

MiddleRows middleRows(const MiddleMeasures& m)
{
    MiddleRows r;
    const double Hs = m.H0 + m.H3 + m.H4;
    double y = (Hs / 2 - m.H3) + m.descent3;
    if (m.H4 > 0)
        y += m.H0 / 3;
    r.line3 = y;
    y = y - m.descent3 - 2;
    if (m.line3Blank)
        y = m.H3 + m.H4 / 2;
    y = (m.descent0 - m.H0 - 3) + y;
    r.number = y;
    y = y - (m.descent0 + 2);
    r.line4 = (m.descent4 - m.H4 - 3) + y;
    return r;
}

}  // namespace stamping

#pragma once
// Where the parts of a stamp go, worked out once from the measures of its
// texts, for the page drawer and for the preview alike: the gaps between the
// lines of the block stamp, the circles and the rim's baselines of the
// circular stamp, the rows of the circular stamp's middle.
//
// The sizes set the layout of text no taller than the Latin it was made for;
// text that reaches higher or lower (marks stacked over letters, Nastaliq's
// dots and slanting words, Tibetan stacks) takes the room its glyphs need,
// so that no glyph reaches into another line, over the circle around the
// number, through the frame or across the circles of the rim.

#include <array>
#include <vector>

struct PdfTextUnit;

namespace stamping {

// How far the glyphs of a shaped text reach above and below its baseline,
// in points, marks included; 0 for a side they do not reach.
struct Ink
{
    double ascent = 0;
    double descent = 0;
};
Ink inkOf(const std::vector<PdfTextUnit>& units);

// Room kept between a glyph and the next line, circle or frame, in points.
inline constexpr double kInkClearance = 1;

// Block stamp. Depths are in points below the stamp's top edge.
struct BlockMeasures
{
    bool withNumber = false;
    double radius = 0;          // of the circle around the number
    double numberDescent = 0;   // of the number's font
    std::array<bool, 7> present{};  // lines 1..6 that hold text
    std::array<double, 7> size{};
    std::array<Ink, 7> ink{};
};
struct BlockGeometry
{
    // Room added above each line beyond its size + 2, and below the last
    // line: 0 for text no taller than Latin.
    std::array<double, 7> extra{};
    double extraBelow = 0;
    // The baselines of lines 1..6 (of those present), and where the pen
    // stands after the number (2R + 2, or 0 without a number).
    std::array<double, 7> baseline{};
    double afterNumber = 0;
    // The room added in all.
    double added() const;
};
BlockGeometry blockGeometry(const BlockMeasures& m);

// Circular stamp: the ring between the circles and the baselines of the
// rim lines. Radii in points.
struct RingMeasures
{
    double radius = 0;       // of the big circle as the sizes give it
    double rimSize = 0;      // the larger of the sizes of lines 1 and 2
    double size1 = 0;        // line 1 (upper rim)
    double descent1 = 0;     // its font's descent at that size
    Ink ink1;
    double unit1 = 0;        // the width of its widest unit
    double descent2 = 0;     // line 2 (lower rim)
    Ink ink2;
    double unit2 = 0;
};
// The widest unit of a shaped line.
double widestUnit(const std::vector<PdfTextUnit>& units);
struct RingGeometry
{
    // What the ring grows by beyond rimSize + 6, and how far each rim line's
    // baseline moves in from where the sizes put it; 0 for Latin.
    double grow = 0;
    double in1 = 0;
    double in2 = 0;
};
RingGeometry ringGeometry(const RingMeasures& m);

// The straight rows in the middle of the circular stamp: the baselines of
// line 3, the number and line 4, above the centre of the circles (negative
// below), from the heights (sizes) of the three rows and their fonts'
// descents.
struct MiddleMeasures
{
    double H0 = 0, H3 = 0, H4 = 0;  // H4 0 when line 4 is empty
    double descent0 = 0, descent3 = 0, descent4 = 0;
    bool line3Blank = false;        // line 3 is empty and drawn as a blank
};
struct MiddleRows
{
    double line3 = 0;
    double number = 0;
    double line4 = 0;
};
MiddleRows middleRows(const MiddleMeasures& m);

}  // namespace stamping

#pragma once
// The two stamps drawn on an open page of the output document: the block
// stamp (number in a small circle over up to six centred lines, with an
// optional frame) and the circular stamp (two circles, the number between
// lines 3 and 4 in the middle, lines 1 and 2 along the rim). Both take the
// texts, sizes, placement, angle, frame, transparency and font from the run's
// settings and draw through the engine in page points (origin bottom left,
// y up).
//
// Arguments after the texts: the stamp height used for a stamp at the
// bottom of the page, the number printed on this page, the colour (RGB()),
// the pages the run covers, the page count and this page's number.
//
// Each returns where the stamp lies on the page: the smallest upright
// rectangle holding its block (the frame, drawn or not) and its circles, in
// the same page points. `text`, when given, receives the smallest upright
// rectangle holding the words it wrote (each from its descent to its size
// above the baseline; a blank or empty text counts for none), or an empty
// rectangle when it wrote no word.

#include "stamping/run_settings.h"

#include <QRectF>
#include <QString>
#include <cstdint>

class PdfEngine;

namespace stamping {

QRectF drawBlockStamp(PdfEngine& engine, const RunSettings& settings, int64_t stampHeight, const QString& number,
                      int64_t colour, int64_t pagesCovered, int64_t pageCount, int64_t pageNumber,
                      QRectF* text = nullptr);

QRectF drawCircularStamp(PdfEngine& engine, const RunSettings& settings, int64_t stampHeight, const QString& number,
                         int64_t colour, int64_t pagesCovered, int64_t pageCount, int64_t pageNumber,
                         QRectF* text = nullptr);

// True when the stamp of `settings` would put no mark on a page: a block
// stamp without a number (and so without its circle), without a frame and
// whose lines are empty or blank. The circular stamp always draws its
// circles.
bool stampDrawsNothing(const RunSettings& settings);

}  // namespace stamping

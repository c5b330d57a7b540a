#pragma once
// Page-list expressions: the pages to stamp, typed as "1-4-6-7-10" (list),
// "2>10" (interval), "2+3/15" (closed increment), "2+3" (open increment, up
// to the page count) or a mix of them ("1-3>7-10+5/30-31"). The code "#d"
// anywhere in the field asks for the result to be split into single pieces.

#include <QList>
#include <QString>
#include <QStringView>
#include <cstdint>

namespace numbering {

// How many numbers above the page count the intervals and closed increments
// of one expression may write in all. Numbers above the page count name no
// page; the expansion still shows a reasonable number of them ("1>25" on a
// 20-page document gives all 25) but stops an interval or increment at the
// first such number past this allowance, so "1>999999999999" gives the
// pages of the document and this many numbers more.
inline constexpr int64_t kMaxNumbersBeyondPageCount = 10000;

// How many numbers the intervals and increments of one expression may write
// in all. Past it they write nothing more (the plain items and the first part
// of an interval, kept as typed, still appear). It bounds time and memory for
// any expression and any page count, and is far above the pages of any real
// document.
inline constexpr int64_t kMaxGeneratedNumbers = 1000000;

// The expression `expression` (without "#d") expanded into a plain list of fields
// joined by "-", for a document of `nPages` pages. An expression without ">"
// and "+" comes back unchanged. Items are cut at every "-"; a plain item stays
// as typed; an interval a>b becomes a as typed followed by the numbers after
// it up to b; an increment a+s/e or a+s becomes a, a+s, a+2s, ... up to e or
// up to `nPages`. An increment whose step reads as 0 ("2+0", "3+", "2+x/9")
// gives its start alone when the start does not lie beyond its end. Empty
// items before the first non-empty one vanish; later ones leave empty fields.
// The list is neither sorted nor freed of repetitions.
QString evalue_pagesToStamp(const QString& expression, int64_t nPages);

// Removes every split code "#d" (lower case only) from `text`; true when
// there was at least one.
bool removeSplitCode(QString& text);

// The pages, from 1 to `nPages`, that some "-"-separated field of `list`
// reads as: "03" names page 3, "2.5" and an empty field name none. Sorted,
// each page once.
QList<int64_t> listedPages(QStringView list, int64_t nPages);

}  // namespace numbering

#pragma once
// Reading a text as a number, as the whole system does it: the number at the
// start of the text counts, and a text that starts with no number reads as 0.
//
// The form read: optional blanks (spaces, tabs), an optional sign ("+" or "-"),
// decimal digits with an optional "." and fraction, then an optional exponent
// ("e" or "E", an optional sign, at least one digit). Only ASCII digits count,
// the decimal mark is always ".", whatever the user's locale, and the reading
// stops at the first character that cannot continue the number: "12abc" reads
// as 12, "2.5" as 2.5, "-3" as -3, ".5" as 0.5, "1e3" as 1000, "abc" and ""
// as 0.

#include <QStringView>
#include <cstdint>

namespace numbering {

// The number at the start of `text` (0 when there is none). A reading too
// large for a double gives plus or minus infinity.
double readLeadingNumber(QStringView text);

// The integer part of readLeadingNumber(text): cut toward zero and held to the
// signed 64-bit range. Whole numbers written without an exponent are read
// exactly at any size ("9223372036854775807" is exact; larger values give the
// largest 64-bit integer).
int64_t readLeadingInteger(QStringView text);

}  // namespace numbering

namespace numbering {

// `value` cut toward zero and held to the signed 64-bit range; NaN gives 0.
int64_t truncateToInteger(double value);

}  // namespace numbering

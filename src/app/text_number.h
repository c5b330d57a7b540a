#pragma once
// Reading a text as a number the way the whole system does: the number that
// stands at the start of the text ("12abc" is 12, "abc" is 0), with "." as the
// decimal mark. Integer settings cut the value toward zero.

#include <QStringView>
#include <cstdint>

namespace TextNumber {

// The number at the start of `text`: blanks and tabs before it are skipped, then
// an optional sign, digits with an optional "." part and an optional exponent.
// A text that starts with no number gives 0, and so does a number beyond the
// range of a double: the result is always finite.
double leadingNumber(QStringView text);

// `value` cut toward zero; values beyond the 64-bit range give its ends, NaN gives 0.
int64_t truncated(double value);

// leadingNumber then truncated.
inline int64_t leadingInteger(QStringView text) { return truncated(leadingNumber(text)); }

}  // namespace TextNumber

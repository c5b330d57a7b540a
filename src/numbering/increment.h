#pragma once
// The document number and the number that follows it.
//
// A document number is simple ("1", "09", "A", "ab") or composed of two
// members joined by a separator ("2.a", "B-1", "A-a").

#include <QString>

namespace numbering {

// The separator of a composed number: its rightmost "-" or "."; empty for a
// simple number.
QString numberSeparator(const QString& number);
// Whether `number` is composed (it holds a separator).
bool isComposed(const QString& number);

// The number that follows `num`, composed (`fl_deci`) with the separator
// `separ` or simple. With `second` true the second member of a composed
// number counts up; with `second` false the first member counts up and the
// second restarts ("1" or "01", "A" or "a"). `second` does not matter for a
// simple number. `fl_zero` is the run's memory that the second member was
// last written with a leading zero ("05"): read and written here, kept by the
// caller between calls. Writes `num` as one line to the debug log.
QString Incremente(const QString& num, bool second, bool& fl_zero, bool fl_deci, const QString& separ);

// True when every character of `text` is a decimal digit "0".."9"; the empty
// text counts as numeric.
bool test_isNumeric(const QString& text);

// Counts `text` up as letters in place: "a" -> "b", "Az" -> "Ba", "ZZ" -> "AAA".
// The last character moves to the next code point; "Z" and "z" wrap to "A" and
// "a" when a carry reaches them, and "[" and "{" always become "A" and "a" with
// a carry into the character before. A carry left over after the first
// character repeats that character in front. Every other character just moves
// on ("9" -> ":", "é" -> "ê"). The empty text stays empty.
void incrementeStr(QString& text);

}  // namespace numbering

#pragma once
// Numbers as the user types and reads them in the main window's angle and
// offset fields: in the user's locale conventions, a text being read as the
// number it starts with ("12abc" is 12, a text that starts with none is 0).

#include <QLocale>
#include <QString>
#include <cstdint>

namespace LocaleNumber {

// The number at the start of `text` (after leading blanks) in the conventions
// of `locale`: an optional sign, digits with the locale's group separator
// between them, the locale's decimal point and an exponent. 0 when the text
// starts with no number or the number lies beyond what a double holds.
double numberAtStart(const QString& text, const QLocale& locale = QLocale());

// The shortest text of `value` that reads back as the same value, without
// group separators.
QString text(double value, const QLocale& locale = QLocale());
QString text(int64_t value, const QLocale& locale = QLocale());

}  // namespace LocaleNumber

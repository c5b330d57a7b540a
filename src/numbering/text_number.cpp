/*
 * Reads the number that opens a text, as far as it goes, and ignores whatever follows it. scan
 * skips spaces and tabs and splits off an optional sign, the whole digits, the fraction and the
 * exponent as views into the text. readLeadingNumber turns these pieces into a double through
 * magnitude. readLeadingInteger reads plain whole digits exactly and goes through a double only
 * when there is an exponent. Both readers, and truncateToInteger, hold results at the int64
 * limits, and a text with no digits reads as 0.
 */
#include "numbering/text_number.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace numbering {

namespace {

bool isDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// The pieces of the number at the start of a text.
struct Scanned {
    bool negative = false;
    QStringView intDigits;   // digits before the decimal mark
    QStringView fracDigits;  // digits after it
    QStringView exponent;    // sign and digits after "e"/"E"; empty when none
    bool found = false;      // at least one mantissa digit
};

// Example: " -3.5e2x" gives negative, "3", "5" and "2", and the "x" is left unread. A lone "." or
// a sign without digits gives found false.
Scanned scan(QStringView t)
{
    Scanned s;
    qsizetype i = 0;
    const qsizetype n = t.size();
    while (i < n && (t[i] == u' ' || t[i] == u'\t'))
        ++i;
    if (i < n && (t[i] == u'+' || t[i] == u'-')) {
        s.negative = t[i] == u'-';
        ++i;
    }
    qsizetype start = i;
    while (i < n && isDigit(t[i]))
        ++i;
    s.intDigits = t.sliced(start, i - start);
    if (i < n && t[i] == u'.') {
        const qsizetype fracStart = i + 1;
        qsizetype j = fracStart;
        while (j < n && isDigit(t[j]))
            ++j;
        s.fracDigits = t.sliced(fracStart, j - fracStart);
        // The "." is taken only when a digit stands on one side of it, so ".5" reads as 0.5 and
        // "7." as 7.
        if (!s.intDigits.isEmpty() || !s.fracDigits.isEmpty())
            i = j;
    }
    s.found = !s.intDigits.isEmpty() || !s.fracDigits.isEmpty();
    if (!s.found)
        return s;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (t[j] == u'+' || t[j] == u'-'))
            ++j;
        const qsizetype digitsStart = j;
        while (j < n && isDigit(t[j]))
            ++j;
        // An "e" without digits after it is not an exponent: "2e" and "2e+" read as 2.
        if (j > digitsStart)
            s.exponent = t.sliced(i + 1, j - i - 1);
    }
    return s;
}

void appendAscii(std::string& out, QStringView v)
{
    for (QChar c : v)
        out.push_back(char(c.unicode()));
}

// Value of a decimal exponent text ("+12", "-3", "400"), held to +-1e9.
long long exponentValue(QStringView e)
{
    bool neg = false;
    qsizetype i = 0;
    if (!e.isEmpty() && (e[0] == u'+' || e[0] == u'-')) {
        neg = e[0] == u'-';
        i = 1;
    }
    long long v = 0;
    for (; i < e.size(); ++i) {
        // The cap keeps a long run of exponent digits from overflowing long long, and any position
        // beyond it already decides the result.
        v = v * 10 + (e[i].unicode() - u'0');
        if (v > 1000000000LL)
            v = 1000000000LL;
    }
    return neg ? -v : v;
}

double magnitude(const Scanned& s)
{
    std::string text;
    // The leading '0' gives from_chars a digit before the "." when there are no whole digits: ".5"
    // is passed as "0.5".
    text.push_back('0');
    appendAscii(text, s.intDigits);
    if (!s.fracDigits.isEmpty()) {
        text.push_back('.');
        appendAscii(text, s.fracDigits);
    }
    if (!s.exponent.isEmpty()) {
        text.push_back('e');
        appendAscii(text, s.exponent);
    }
    double value = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // Example: "5e400" gives position 400 + 1 = 401, so the value is infinity. "0.001e-400" gives
    // -400 - 2 = -402, so it is 0.
    if (res.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: decide by the decimal position
        // of the first significant digit.
        qsizetype intSignificant = s.intDigits.size();
        for (QChar c : s.intDigits) {
            if (c != u'0')
                break;
            --intSignificant;
        }
        long long position = exponentValue(s.exponent);
        if (intSignificant > 0) {
            position += intSignificant;
        } else {
            qsizetype zeros = 0;
            while (zeros < s.fracDigits.size() && s.fracDigits[zeros] == u'0')
                ++zeros;
            position -= zeros;
        }
        value = position > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return value;
}

}  // namespace

double readLeadingNumber(QStringView text)
{
    const Scanned s = scan(text);
    if (!s.found)
        return 0.0;
    const double v = magnitude(s);
    return s.negative ? -v : v;
}

int64_t readLeadingInteger(QStringView text)
{
    const Scanned s = scan(text);
    if (!s.found)
        return 0;
    constexpr int64_t maxV = std::numeric_limits<int64_t>::max();
    constexpr int64_t minV = std::numeric_limits<int64_t>::min();
    if (!s.exponent.isEmpty()) {
        // An exponent is read with a double's precision before it is cut toward zero: "1e3" gives
        // 1000, and "2.7e0" gives 2.
        const double v = std::trunc(s.negative ? -magnitude(s) : magnitude(s));
        if (v >= 9223372036854775808.0)
            return maxV;
        if (v <= -9223372036854775808.0)
            return minV;
        return int64_t(v);
    }
    // Exact reading of the whole digits; the fraction is cut off.
    uint64_t v = 0;
    constexpr uint64_t limit = uint64_t(maxV) + 1;  // magnitude of the smallest value
    for (QChar c : s.intDigits) {
        const uint64_t d = uint64_t(c.unicode() - u'0');
        // The check stops before v * 10 + d can pass 2^63. v may reach 2^63 exactly, so
        // "-9223372036854775808" gives the minimum, and the same digits without a sign give the
        // maximum.
        if (v > (limit - d) / 10) {
            v = limit;
            break;
        }
        v = v * 10 + d;
    }
    if (s.negative)
        return v >= limit ? minV : -int64_t(v);
    return v >= limit ? maxV : int64_t(v);
}

}  // namespace numbering

namespace numbering {

int64_t truncateToInteger(double value)
{
    // NaN has no integer, so it reads as 0.
    if (std::isnan(value))
        return 0;
    if (value >= 9223372036854775808.0)
        return std::numeric_limits<int64_t>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    return int64_t(value);  // the conversion cuts toward zero
}

}  // namespace numbering

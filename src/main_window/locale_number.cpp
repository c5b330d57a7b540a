#include "main_window/locale_number.h"

#include <QByteArray>
#include <cmath>

namespace LocaleNumber {

namespace {

// Matches `token` at `pos`; on success moves `pos` past it.
bool take(const QString& text, qsizetype& pos, const QString& token)
{
    if (token.isEmpty() || !QStringView(text).mid(pos).startsWith(token))
        return false;
    pos += token.size();
    return true;
}

// The value of the decimal digit at `pos` and the UTF-16 units it takes in
// `units`; -1 when there is no digit there. Digits outside the Basic
// Multilingual Plane (Chakma, Adlam, ...) take two units.
int digitAt(const QString& text, qsizetype pos, qsizetype* units)
{
    if (pos >= text.size())
        return -1;
    char32_t c = text.at(pos).unicode();
    qsizetype n = 1;
    if (QChar::isHighSurrogate(c) && pos + 1 < text.size() && text.at(pos + 1).isLowSurrogate()) {
        c = QChar::surrogateToUcs4(text.at(pos), text.at(pos + 1));
        n = 2;
    }
    if (!QChar::isDigit(c))
        return -1;
    *units = n;
    return QChar::digitValue(c);
}

// Appends the digits found at `pos` to `out` as ASCII; returns how many.
int takeDigits(const QString& text, qsizetype& pos, QByteArray& out, const QString& groupSeparator)
{
    int count = 0;
    qsizetype units = 0;
    while (pos < text.size()) {
        if (const int digit = digitAt(text, pos, &units); digit >= 0) {
            out.append(char('0' + digit));
            ++count;
            pos += units;
            continue;
        }
        // A group separator counts only between a digit and a group of
        // exactly three digits ("1,234" but not "1,5").
        if (count > 0 && !groupSeparator.isEmpty() && QStringView(text).mid(pos).startsWith(groupSeparator)) {
            const qsizetype after = pos + groupSeparator.size();
            qsizetype end = after;
            int group = 0;
            while (digitAt(text, end, &units) >= 0) {
                end += units;
                ++group;
            }
            if (group == 3) {
                pos = after;
                continue;
            }
        }
        break;
    }
    return count;
}

}  // namespace

double numberAtStart(const QString& text, const QLocale& locale)
{
    qsizetype pos = 0;
    while (pos < text.size() && text.at(pos).isSpace())
        ++pos;

    QByteArray number;
    if (take(text, pos, locale.negativeSign()) || take(text, pos, QStringLiteral("-")))
        number.append('-');
    else if (!take(text, pos, locale.positiveSign()))
        take(text, pos, QStringLiteral("+"));

    const QString group = locale.numberOptions().testFlag(QLocale::RejectGroupSeparator)
                              ? QString() : locale.groupSeparator();
    int digits = takeDigits(text, pos, number, group);
    qsizetype afterInteger = pos;
    if (take(text, pos, locale.decimalPoint())) {
        number.append('.');
        const int fraction = takeDigits(text, pos, number, QString());
        if (fraction == 0 && digits == 0)
            return 0;
        digits += fraction;
        afterInteger = pos;
    }
    if (digits == 0)
        return 0;

    // An exponent counts only when digits follow it.
    qsizetype expPos = afterInteger;
    if (take(text, expPos, QStringLiteral("e")) || take(text, expPos, QStringLiteral("E"))
        || take(text, expPos, locale.exponential())) {
        QByteArray exponent("e");
        if (take(text, expPos, locale.negativeSign()) || take(text, expPos, QStringLiteral("-")))
            exponent.append('-');
        else if (!take(text, expPos, locale.positiveSign()))
            take(text, expPos, QStringLiteral("+"));
        if (takeDigits(text, expPos, exponent, QString()) > 0)
            number.append(exponent);
    }

    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return 0;
    return value;
}

QString text(double value, const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return plain.toString(value, 'g', QLocale::FloatingPointShortest);
}

QString text(int64_t value, const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return plain.toString(qlonglong(value));
}

}  // namespace LocaleNumber

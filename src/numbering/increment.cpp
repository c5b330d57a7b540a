#include "numbering/increment.h"

#include "base/log.h"

#include <QList>
#include <string>

namespace numbering {

namespace {

// Digits of a numeric text without its leading zeros ("" for zero).
QStringView significant(QStringView digits)
{
    qsizetype i = 0;
    while (i < digits.size() && digits[i] == u'0')
        ++i;
    return digits.sliced(i);
}

// Value of a numeric text is below 10.
bool belowTen(QStringView digits) { return significant(digits).size() <= 1; }

// Decimal text of (value of the numeric text `digits`) + 1. Counted on the
// digits themselves, so a number of any length counts up exactly.
QString successor(QStringView digits)
{
    QString s = significant(digits).toString();
    qsizetype i = s.size() - 1;
    while (i >= 0 && s[i] == u'9') {
        s[i] = u'0';
        --i;
    }
    if (i < 0)
        s.prepend(u'1');
    else
        s[i] = QChar(s[i].unicode() + 1);
    return s;
}

// `digits` counted up; a "0" is kept in front of a new value below 10 when the
// text was exactly two characters long ("08" -> "09", "09" -> "10").
QString countDigits(QStringView digits)
{
    const QString next = successor(digits);
    if (next.size() == 1 && digits.size() == 2)
        return u'0' + next;
    return next;
}

// A member counted up on its own: numeric members as numbers, others as letters.
QString countMember(const QString& member)
{
    if (test_isNumeric(member))
        return countDigits(member);
    QString s = member;
    incrementeStr(s);
    return s;
}

// The first member counted up: numeric as a number, a text with one inner "-"
// (else one inner ".") by its tail, anything else as letters.
QString countFirstMember(const QString& first)
{
    if (test_isNumeric(first))
        return countDigits(first);
    QChar inner;
    if (first.count(u'-') == 1)
        inner = u'-';
    else if (first.count(u'.') == 1)
        inner = u'.';
    if (!inner.isNull()) {
        const qsizetype at = first.indexOf(inner);
        return first.left(at) + inner + countMember(first.mid(at + 1));
    }
    QString s = first;
    incrementeStr(s);
    return s;
}

QString restartSecondMember(const QString& second, bool fl_zero)
{
    if (test_isNumeric(second))
        return (fl_zero || (second.size() == 2 && belowTen(second))) ? QStringLiteral("01") : QStringLiteral("1");
    return second.at(0).unicode() < 91 ? QStringLiteral("A") : QStringLiteral("a");
}

QString oneLine(QString text)
{
    text.replace(u'\n', QStringLiteral("\\n"));
    text.replace(u'\r', QStringLiteral("\\r"));
    return text;
}

}  // namespace

QString numberSeparator(const QString& number)
{
    for (qsizetype i = number.size() - 1; i >= 0; --i) {
        const QChar c = number.at(i);
        if (c == QLatin1Char('-') || c == QLatin1Char('.'))
            return QString(c);
    }
    return QString();
}

bool isComposed(const QString& number)
{
    return !numberSeparator(number).isEmpty();
}

bool test_isNumeric(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return false;
    }
    return true;
}

void incrementeStr(QString& text)
{
    const QList<uint> units = text.toUcs4();
    std::u32string codes(units.begin(), units.end());
    if (codes.empty())
        return;
    char32_t carry = 1;
    for (qsizetype i = codes.size() - 1; i >= 0; --i) {
        char32_t c = codes[i] + carry;
        carry = 0;
        if (c == 91) {
            c = 65;
            carry = 1;
        } else if (c == 123) {
            c = 97;
            carry = 1;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xE000;  // surrogate codes are no characters: the next one is U+E000
        } else if (c > 0x10FFFF) {
            c = 0x10FFFF;  // the last code point has no successor
        }
        codes[i] = c;
    }
    if (carry)
        codes.insert(codes.begin(), codes.front());
    text = QString::fromUcs4(codes.data(), qsizetype(codes.size()));
}

QString Incremente(const QString& num, bool second, bool& fl_zero, bool fl_deci, const QString& separ)
{
    qCDebug(lcVellox).noquote() << oneLine(num);

    if (!fl_deci)
        return countMember(num);

    const qsizetype at = separ.size() == 1 ? num.lastIndexOf(separ.at(0)) : -1;
    const QString first = at < 0 ? QString() : num.left(at);
    const QString secondMember = at < 0 ? QString() : num.mid(at + 1);

    if (second) {
        QString s;
        if (test_isNumeric(secondMember)) {
            if (belowTen(secondMember))
                fl_zero = secondMember.size() == 2;
            s = successor(secondMember);
            if (s.size() == 1 && fl_zero)
                s.prepend(u'0');
        } else {
            s = secondMember;
            incrementeStr(s);
        }
        return first + separ + s;
    }

    return countFirstMember(first) + separ + restartSecondMember(secondMember, fl_zero);
}

}  // namespace numbering

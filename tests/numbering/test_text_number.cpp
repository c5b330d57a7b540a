/*
 * Checks how readLeadingNumber and readLeadingInteger read a number at the start of a text, and
 * how truncateToInteger turns a double into a 64-bit integer. Each row gives the double and the
 * integer expected from the same text, so the two readers are compared on the same input.
 */
#include "numbering/text_number.h"
#include "test_case.h"

#include <cmath>
#include <limits>

class TestTextNumber : public PlainTestCase
{
    Q_OBJECT
private slots:
    void reading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::addColumn<qint64>("integer");
        // The rows show the reading rule. Leading blanks are skipped, but a blank after the sign
        // stops the read. Only ASCII digits count, "." is the decimal mark, an unfinished exponent
        // is ignored, and a text that does not start with a number gives 0.
        constexpr qint64 maxI = std::numeric_limits<qint64>::max();
        constexpr qint64 minI = std::numeric_limits<qint64>::min();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("number then letters") << QStringLiteral("12abc") << 12.0 << qint64(12);
        QTest::newRow("empty") << QString() << 0.0 << qint64(0);
        QTest::newRow("letters") << QStringLiteral("abc12") << 0.0 << qint64(0);
        QTest::newRow("leading zeros") << QStringLiteral("007") << 7.0 << qint64(7);
        QTest::newRow("minus") << QStringLiteral("-5") << -5.0 << qint64(-5);
        QTest::newRow("plus") << QStringLiteral("+5") << 5.0 << qint64(5);
        QTest::newRow("sign alone") << QStringLiteral("-") << 0.0 << qint64(0);
        QTest::newRow("blanks") << QStringLiteral(" \t7 8") << 7.0 << qint64(7);
        QTest::newRow("blank after sign") << QStringLiteral("- 7") << 0.0 << qint64(0);
        QTest::newRow("fraction") << QStringLiteral("2.5") << 2.5 << qint64(2);
        // The integer is cut toward zero: -2.9 gives -2, not -3.
        QTest::newRow("negative fraction") << QStringLiteral("-2.9") << -2.9 << qint64(-2);
        QTest::newRow("bare fraction") << QStringLiteral(".5x") << 0.5 << qint64(0);
        QTest::newRow("dot alone") << QStringLiteral(".") << 0.0 << qint64(0);
        QTest::newRow("comma is no decimal mark") << QStringLiteral("3,5") << 3.0 << qint64(3);
        QTest::newRow("exponent") << QStringLiteral("1.5e3") << 1500.0 << qint64(1500);
        QTest::newRow("unfinished exponent") << QStringLiteral("4e+") << 4.0 << qint64(4);
        QTest::newRow("other digits") << QStringLiteral("\u0663") << 0.0 << qint64(0);
        // 9223372036854775807 has no exact double and rounds to 2^63, the same value as the next
        // row. Both integer readings saturate at the 64-bit maximum.
        QTest::newRow("largest") << QStringLiteral("9223372036854775807") << 9223372036854775807.0 << maxI;
        QTest::newRow("one past largest") << QStringLiteral("9223372036854775808") << 9223372036854775808.0 << maxI;
        QTest::newRow("smallest") << QStringLiteral("-9223372036854775808") << -9223372036854775808.0 << minI;
        QTest::newRow("far below") << QStringLiteral("-99999999999999999999") << -1e20 << minI;
        // An exponent beyond the double range gives infinity as the number and the matching 64-bit
        // limit as the integer. One below the range gives 0.
        QTest::newRow("overflowing exponent") << QStringLiteral("1e400") << inf << maxI;
        QTest::newRow("negative overflow") << QStringLiteral("-7e99999999999") << -inf << minI;
        QTest::newRow("underflowing exponent") << QStringLiteral("1e-400") << 0.0 << qint64(0);
        QTest::newRow("zero mantissa") << QStringLiteral("0e99999") << 0.0 << qint64(0);
    }
    void reading()
    {
        QFETCH(QString, text);
        QFETCH(double, number);
        QFETCH(qint64, integer);
        QCOMPARE(numbering::readLeadingNumber(text), number);
        QCOMPARE(numbering::readLeadingInteger(text), integer);
    }

    void truncation()
    {
        // truncateToInteger drops the fraction toward zero, clamps values past the 64-bit range to
        // its ends, and maps NaN to 0.
        QCOMPARE(numbering::truncateToInteger(-7.9), int64_t(-7));
        QCOMPARE(numbering::truncateToInteger(1e300), std::numeric_limits<int64_t>::max());
        QCOMPARE(numbering::truncateToInteger(-1e300), std::numeric_limits<int64_t>::min());
        QCOMPARE(numbering::truncateToInteger(std::nan("")), int64_t(0));
    }
};

VELLOX_TEST(TestTextNumber)
#include "test_text_number.moc"

/*
 * Checks TextNumber's two readers of a number at the start of a text against one table: each row
 * gives the text, the double expected from leadingNumber and the qint64 expected from
 * leadingInteger, which drops the fraction toward zero and clamps at the 64-bit limits.
 */
#include "app/text_number.h"
#include "vellox_test.h"

#include <limits>

class TestTextNumber : public VelloxTestCase
{
    Q_OBJECT
private slots:
    void leadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::addColumn<qint64>("integer");
        QTest::newRow("digits then letters") << "12abc" << 12.0 << qint64(12);
        QTest::newRow("no number") << "abc" << 0.0 << qint64(0);
        QTest::newRow("empty") << "" << 0.0 << qint64(0);
        QTest::newRow("blanks before") << " \t3.5" << 3.5 << qint64(3);
        // -2.7 drops to -2, not -3.
        QTest::newRow("negative cut toward zero") << "-2.7x" << -2.7 << qint64(-2);
        QTest::newRow("plus sign") << "+4" << 4.0 << qint64(4);
        QTest::newRow("point first") << ".5" << 0.5 << qint64(0);
        QTest::newRow("sign alone") << "-" << 0.0 << qint64(0);
        QTest::newRow("exponent") << "1.5e3" << 1500.0 << qint64(1500);
        QTest::newRow("exponent without digits") << "2e" << 2.0 << qint64(2);
        QTest::newRow("comma is no decimal mark") << "2,5" << 2.0 << qint64(2);
        // Beyond double range both readers give 0, while 1e23 and -1e30 still fit a double and
        // only the integer clamps.
        QTest::newRow("beyond double range") << "1e999" << 0.0 << qint64(0);
        QTest::newRow("beyond 64 bits") << "99999999999999999999999" << 1e23 << std::numeric_limits<qint64>::max();
        QTest::newRow("below 64 bits") << "-1e30" << -1e30 << std::numeric_limits<qint64>::min();
        QTest::newRow("shortest text of a double") << "-33.333333333333336" << -33.333333333333336 << qint64(-33);
    }
    void leadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, number);
        QFETCH(qint64, integer);
        QCOMPARE(TextNumber::leadingNumber(text), number);
        QCOMPARE(TextNumber::leadingInteger(text), integer);
    }
};

VELLOX_TEST(TestTextNumber)
#include "test_text_number.moc"

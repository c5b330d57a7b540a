// Numbers of the angle and offset fields, read and written in the user's
// locale: the number a text starts with counts.

#include "vellox_test.h"

#include "main_window/locale_number.h"

class TestLocaleNumber : public VelloxTestCase
{
    Q_OBJECT

private slots:
    void numberAtStart_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("digits then letters") << "en_US" << "12abc" << 12.0;
        QTest::newRow("blanks first") << "en_US" << "  -3.25 deg" << -3.25;
        QTest::newRow("plus sign") << "en_US" << "+4" << 4.0;
        QTest::newRow("fraction only") << "en_US" << ".5" << 0.5;
        QTest::newRow("point without digits") << "en_US" << "." << 0.0;
        QTest::newRow("sign alone") << "en_US" << "-" << 0.0;
        QTest::newRow("exponent") << "en_US" << "1e3x" << 1000.0;
        QTest::newRow("exponent without digits") << "en_US" << "2e" << 2.0;
        QTest::newRow("group separator") << "en_US" << "1,234.5" << 1234.5;
        QTest::newRow("separator not between digits") << "en_US" << "12,x" << 12.0;
        QTest::newRow("comma typed as a decimal mark") << "en_US" << "1,5" << 1.0;
        QTest::newRow("letters") << "en_US" << "abc" << 0.0;
        QTest::newRow("empty") << "en_US" << "" << 0.0;
        QTest::newRow("beyond a double") << "en_US" << "1e999" << 0.0;
        QTest::newRow("French decimal comma") << "fr_FR" << "12,5abc" << 12.5;
        QTest::newRow("French stops at a point") << "fr_FR" << "12.5" << 12.0;
        QTest::newRow("German group point") << "de_DE" << "1.234,5" << 1234.5;
    }
    void numberAtStart()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QTEST(LocaleNumber::numberAtStart(text, QLocale(locale)), "value");
    }

    void writtenNumbersReadBack()
    {
        for (const char* name : {"en_US", "fr_FR", "de_DE"}) {
            const QLocale locale{QString::fromLatin1(name)};
            for (double v : {0.0, -30.0, 390.0, 0.1, 1.0 / 3.0, 12345678.9, 1e-9, -2.5e21}) {
                const QString text = LocaleNumber::text(v, locale);
                QCOMPARE(LocaleNumber::numberAtStart(text, locale), v);
            }
            QCOMPARE(LocaleNumber::text(int64_t(-123456), locale), QStringLiteral("-123456"));
        }
    }
};

VELLOX_TEST(TestLocaleNumber)
#include "test_locale_number.moc"

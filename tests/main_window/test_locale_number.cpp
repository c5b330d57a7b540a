// Numbers of the angle and offset fields, read and written in the user's
// locale: the number a text starts with counts.

#include "vellox_test.h"

#include "main_window/locale_number.h"

class TestLocaleNumber : public VelloxTestCase
{
    Q_OBJECT

private slots:
    // Each row gives the locale name, the text and the value numberAtStart must read from its
    // start. A group separator is taken only with a full group after it, so en_US reads 1,234.5 as
    // 1234.5 but stops at the comma in 1,5 and 12,x.
    void numberAtStart_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("digits then letters") << "en_US" << "12abc" << 12.0;
        QTest::newRow("blanks first") << "en_US" << "  -3.25 deg" << -3.25;
        QTest::newRow("plus sign") << "en_US" << "+4" << 4.0;
        QTest::newRow("fraction only") << "en_US" << ".5" << 0.5;
        // Text with no digit at its start, such as a lone point or sign, reads as 0.
        QTest::newRow("point without digits") << "en_US" << "." << 0.0;
        QTest::newRow("sign alone") << "en_US" << "-" << 0.0;
        QTest::newRow("exponent") << "en_US" << "1e3x" << 1000.0;
        // An e without exponent digits is left out, so 2e reads as 2.
        QTest::newRow("exponent without digits") << "en_US" << "2e" << 2.0;
        QTest::newRow("group separator") << "en_US" << "1,234.5" << 1234.5;
        QTest::newRow("separator not between digits") << "en_US" << "12,x" << 12.0;
        QTest::newRow("comma typed as a decimal mark") << "en_US" << "1,5" << 1.0;
        QTest::newRow("letters") << "en_US" << "abc" << 0.0;
        QTest::newRow("empty") << "en_US" << "" << 0.0;
        // A value beyond the double range reads as 0, not as infinity.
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

    // What is written in a locale reads back as the same number, in every
    // locale there is: digits outside the Basic Multilingual Plane (Chakma,
    // Adlam), other signs and decimal marks included.
    void writtenNumbersReadBack()
    {
        QStringList wrong;
        const QList<QLocale> locales =
            QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
        // The list covers every locale Qt knows; fewer than 300 would mean the loop tests little.
        QVERIFY(locales.size() > 300);
        for (const QLocale& locale : locales) {
            for (double v : {0.0, -30.0, 390.0, 0.1, 1.0 / 3.0, 12345678.9, 1e-9, -2.5e21, 7.25}) {
                const QString text = LocaleNumber::text(v, locale);
                // Exact equality: the written text must carry enough digits to restore values such
                // as 1/3 and 1e-9 bit for bit.
                if (LocaleNumber::numberAtStart(text, locale) != v)
                    wrong << locale.name() + QLatin1Char(' ') + text;
            }
            // Integers go through the int64_t overload of text; 2^52 still converts to double
            // without loss, so the comparison stays exact.
            for (int64_t v : {int64_t(-123456), int64_t(56), int64_t(1) << 52}) {
                const QString text = LocaleNumber::text(v, locale);
                if (LocaleNumber::numberAtStart(text, locale) != double(v))
                    wrong << locale.name() + QLatin1Char(' ') + text;
            }
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(QString::number(wrong.size()) + QStringLiteral(": ") + wrong.mid(0, 20).join(QStringLiteral(", "))));
        // Integers are written without group separators, even in locales that use them.
        for (const char* name : {"en_US", "fr_FR", "de_DE"})
            QCOMPARE(LocaleNumber::text(int64_t(-123456), QLocale(QString::fromLatin1(name))), QStringLiteral("-123456"));
    }
};

VELLOX_TEST(TestLocaleNumber)
#include "test_locale_number.moc"

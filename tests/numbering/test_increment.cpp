/*
 * Checks numbering::Incremente, which steps a page number forward, and the helpers test_isNumeric
 * and incrementeStr, through QtTest data-driven tests: each test has a _data twin whose rows it is
 * run on, one row at a time. Incremente takes the number, a flag choosing the second member, a
 * leading-zero memory passed by reference, a flag for composed numbers and the separator. The
 * tests check both the text it returns and the memory it leaves behind. Because that memory
 * carries over between calls, leadingZeroMemory chains calls in a fixed order.
 */
#include "numbering/increment.h"
#include "test_case.h"

class TestIncrement : public PlainTestCase
{
    Q_OBJECT
private slots:
    void simpleNumber_data()
    {
        QTest::addColumn<QString>("num");
        QTest::addColumn<QString>("expected");
        // Pairs of input and expected output, in UTF-8. Digit strings count as numbers, so "99"
        // becomes "100". Letters count as a letter word, so "Z" becomes "AA". "08" keeps its zero
        // and becomes "09", while "007" drops its zeros and becomes "8".
        const char* rows[][2] = {
            {"1", "2"}, {"9", "10"}, {"99", "100"}, {"0", "1"},
            {"08", "09"}, {"09", "10"}, {"00", "01"}, {"007", "8"}, {"", "1"},
            {"A", "B"}, {"Z", "AA"}, {"z", "aa"}, {"Az", "Ba"}, {"ZZ", "AAA"},
            {"A9", "A:"},  // mixed text counts as letters
            // Numbers beyond the 64-bit range still count up exactly.
            {"9223372036854775807", "9223372036854775808"},
            {"0099999999999999999999", "100000000000000000000"},
        };
        // A row needs a name, so an input whose first byte is the terminating zero is named
        // "empty".
        for (const auto& r : rows)
            QTest::newRow(r[0][0] ? r[0] : "empty") << QString::fromUtf8(r[0]) << QString::fromUtf8(r[1]);
    }
    void simpleNumber()
    {
        QFETCH(QString, num);
        QFETCH(QString, expected);
        // For a simple number the member flag must make no difference, so both values must give
        // the same result.
        for (bool second : {false, true}) {
            // The memory starts true so that the check below sees whether the call cleared it.
            bool fl_zero = true;
            QCOMPARE(numbering::Incremente(num, second, fl_zero, false, QString()), expected);
            QVERIFY(fl_zero);  // a simple number leaves the leading-zero memory alone
        }
    }

    void composedNumber_data()
    {
        QTest::addColumn<QString>("num");
        QTest::addColumn<QString>("separ");
        QTest::addColumn<bool>("second");
        QTest::addColumn<bool>("zeroBefore");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("zeroAfter");
        // The row name joins the number, the member and the starting memory, as in "1-10 first
        // zero", so that rows that differ only in the flags get different names.
        auto row = [](const char* num, const char* separ, bool second, bool zeroBefore, const char* expected,
                      bool zeroAfter) {
            QTest::addRow("%s %s%s", num, second ? "second" : "first", zeroBefore ? " zero" : "")
                << QString::fromUtf8(num) << QString::fromUtf8(separ) << second << zeroBefore
                << QString::fromUtf8(expected) << zeroAfter;
        };
        // Second member counts up.
        row("B-1", "-", true, false, "B-2", false);
        row("2.a", ".", true, false, "2.b", false);
        row("6.c", ".", true, false, "6.d", false);
        row("1.Z", ".", true, false, "1.AA", false);
        // A second member with a leading zero sets the memory. Here "1-01" starts with the memory
        // false and ends with it true.
        row("1-01", "-", true, false, "1-02", true);
        row("1-09", "-", true, false, "1-10", true);
        // The memory set but no leading zero in "9" gives "1-10" and clears the memory.
        row("1-9", "-", true, true, "1-10", false);
        row("1-10", "-", true, true, "1-11", true);   // 10 and above keep the memory
        row("2-3", "-", true, true, "2-4", false);
        row("B-", "-", true, false, "B-1", false);
        row("A-1.2", ".", true, false, "A-1.3", false);
        // First member counts up, second restarts.
        row("B-1", "-", false, false, "C-1", false);
        row("2.a", ".", false, false, "3.a", false);
        row("2.A", ".", false, false, "3.A", false);
        row("6.c", ".", false, false, "7.a", false);
        row("08-3", "-", false, false, "09-1", false);
        row("09-3", "-", false, false, "10-1", false);
        row("1-05", "-", false, false, "2-01", false);
        // Stepping the first member restarts the second one: at "01" when the memory is true, and
        // at "1" when it is false, as the next row shows.
        row("1-10", "-", false, true, "2-01", true);
        row("1-10", "-", false, false, "2-1", false);
        row("A-1.2", ".", false, false, "A-2.1", false);
        row("1-2-3", "-", false, false, "1-3-1", false);
        row("A.09-x", "-", false, false, "A.10-a", false);  // inner "." tail keeps its two digits
        row("a-b-1", "-", false, false, "a-c-1", false);
        row("x.y.z-1", "-", false, false, "x.y/a-1", false);  // two inner ".": counted as letters
        row("3-[", "-", false, false, "4-a", false);  // "[" is code 91: restarts at "a"
        row("3-9Z", "-", false, false, "4-A", false);
        // Number without the separator: two empty members.
        row("17", "-", true, false, "-1", false);
        row("17", "-", false, false, "1-1", false);
    }
    void composedNumber()
    {
        QFETCH(QString, num);
        QFETCH(QString, separ);
        QFETCH(bool, second);
        QFETCH(bool, zeroBefore);
        QFETCH(QString, expected);
        QFETCH(bool, zeroAfter);
        // The memory is handed in by reference and compared after the call.
        bool fl_zero = zeroBefore;
        QCOMPARE(numbering::Incremente(num, second, fl_zero, true, separ), expected);
        QCOMPARE(fl_zero, zeroAfter);
    }

    // The leading zero survives the step to 10 and comes back at the restart.
    void leadingZeroMemory()
    {
        const QString separ = QStringLiteral("-");
        // Trace: "1-08" becomes "1-09" and sets the memory. The memory is kept through "1-10" and
        // "1-11". The restart then gives "2-01".
        bool fl_zero = false;
        QString n = QStringLiteral("1-08");
        const QStringList expected = {QStringLiteral("1-09"), QStringLiteral("1-10"), QStringLiteral("1-11")};
        for (const QString& e : expected) {
            n = numbering::Incremente(n, true, fl_zero, true, separ);
            QCOMPARE(n, e);
        }
        n = numbering::Incremente(n, false, fl_zero, true, separ);
        QCOMPARE(n, QStringLiteral("2-01"));
        // "2-3" has no leading zero, so stepping it clears the memory and the next restart gives
        // "3-1".
        QCOMPARE(numbering::Incremente(QStringLiteral("2-3"), true, fl_zero, true, separ), QStringLiteral("2-4"));
        QVERIFY(!fl_zero);
        QCOMPARE(numbering::Incremente(QStringLiteral("2-4"), false, fl_zero, true, separ), QStringLiteral("3-1"));
    }

    // Each call logs its input as a debug message. An expected message that does not appear makes
    // the test fail.
    void debugLogLine()
    {
        QTest::ignoreMessage(QtDebugMsg, "B-1");
        bool fl_zero = false;
        numbering::Incremente(QStringLiteral("B-1"), true, fl_zero, false, QString());
        // The line end in the input is logged as the two characters backslash and n.
        QTest::ignoreMessage(QtDebugMsg, "a\\nb");  // one line even for a text with a line end
        numbering::Incremente(QStringLiteral("a\nb"), true, fl_zero, false, QString());
    }

    // Only ASCII digits count as numeric: a sign, a blank, a point or a non-ASCII digit makes the
    // text non-numeric. The empty text counts as numeric.
    void isNumeric_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numeric");
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("digits") << QStringLiteral("0123456789") << true;
        QTest::newRow("sign") << QStringLiteral("-1") << false;
        QTest::newRow("blank") << QStringLiteral("1 ") << false;
        QTest::newRow("fraction") << QStringLiteral("1.5") << false;
        QTest::newRow("arabic-indic digit") << QStringLiteral("\u0663") << false;
        QTest::newRow("fullwidth digit") << QStringLiteral("\uFF11") << false;
    }
    void isNumeric()
    {
        QFETCH(QString, text);
        QFETCH(bool, numeric);
        QCOMPARE(numbering::test_isNumeric(text), numeric);
    }

    void letterCount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The last character moves to the next code point. Letter wraps and carries follow the
        // rows below, and the surrogate range is skipped. U+10FFFF stays as it is, and an empty
        // text stays empty.
        const char* rows[][2] = {
            {"a", "b"}, {"Az", "Ba"}, {"ZZ", "AAA"}, {"zZ", "aaA"}, {"Zz", "AAa"}, {"zz", "aaa"},
            {"9", ":"}, {"\xc3\xa9", "\xc3\xaa"},  // é -> ê
            {"[", "\\"},        // the last character only moves on
            {"[a", "AAb"},      // "[" wraps and carries even without a carry reaching it
            {"{a", "aab"},
            {"x[a", "yAb"},
            {"Z1", "Z2"},       // "Z" wraps only when a carry reaches it
            {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x81"},  // a character outside the BMP moves to the next one
            {"\xed\x9f\xbf", "\xee\x80\x80"},          // U+D7FF -> U+E000 (no surrogate codes)
            {"\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},  // U+10FFFF has no successor
            {"", ""},
        };
        for (const auto& r : rows)
            QTest::newRow(r[0][0] ? r[0] : "empty") << QString::fromUtf8(r[0]) << QString::fromUtf8(r[1]);
    }
    void letterCount()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // incrementeStr changes its argument in place, so the text itself is compared afterwards.
        numbering::incrementeStr(text);
        QCOMPARE(text, expected);
    }
};

VELLOX_TEST(TestIncrement)
#include "test_increment.moc"

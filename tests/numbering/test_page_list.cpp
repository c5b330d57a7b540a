/*
 * Checks evalue_pagesToStamp, which turns a dash-separated page expression into a dash-separated
 * list of numbers, along with removeSplitCode and listedPages. Items with ">" expand to a run,
 * items with "+" expand to a stepped series, and any other item is copied as written. The later
 * slots check the bounds on expansion: an allowance of numbers beyond the page count, shared by
 * the whole expression, and an overall ceiling on how many numbers are generated.
 */
#include "numbering/page_list.h"
#include "test_case.h"

#include <limits>

using numbering::evalue_pagesToStamp;

namespace {
// Returns from..to inclusive, and an empty list when from is greater than to.
QList<int64_t> range(int64_t from, int64_t to)
{
    QList<int64_t> r;
    for (int64_t i = from; i <= to; ++i)
        r.append(i);
    return r;
}
}  // namespace

class TestPageList : public PlainTestCase
{
    Q_OBJECT
private slots:
    void expansion_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<qint64>("nPages");
        QTest::addColumn<QString>("expected");
        // In "a>b" the start keeps its text and is followed by a+1 up to b, so "02>4" gives
        // "02-3-4". "a+s/e" rewrites the start as a number and steps by s up to e, or up to the
        // page count when "/e" is missing, so "2+3" on 20 pages ends at 20.
        const struct { const char* expression; qint64 nPages; const char* expected; } rows[] = {
            {"1-4-6-7-10", 20, "1-4-6-7-10"},
            {"1--3", 20, "1--3"},
            {"", 20, ""},
            {"2>10", 20, "2-3-4-5-6-7-8-9-10"},
            {"2+3/15", 20, "2-5-8-11-14"},
            {"2+3", 20, "2-5-8-11-14-17-20"},
            {"1-3>7-10+5/30-31", 20, "1-3-4-5-6-7-10-15-20-25-30-31"},
            {"02>4", 20, "02-3-4"},
            {"02+3/9", 20, "2-5-8"},
            {"5>3", 20, "5"},
            {"1>", 20, "1"},
            {"1>3>5", 20, "1-2-3-4-5"},
            {">5", 20, "-1-2-3-4-5"},
            {"-3>5", 20, "3-4-5"},
            {"1-5+2/3-7", 20, "1--7"},
            {"5+2/3", 20, ""},
            {"25+0", 20, ""},
            {"1>25", 20, "1-2-3-4-5-6-7-8-9-10-11-12-13-14-15-16-17-18-19-20-21-22-23-24-25"},
            {"1--3>4", 20, "1--3-4"},
            {"x>3", 20, "x-1-2-3"},
            {"2.5>5", 20, "2.5-3-4-5"},
            {"2+3/15/7", 20, "2-5-8-11-14"},
            {"2+3/", 20, ""},
            {"1+2>5", 20, "1-3-5-7-9-11-13-15-17-19"},  // the increment reads the interval's text
            {"3+4", 0, ""},
            // A step that reads as 0 gives the start alone.
            {"2+0", 20, "2"},
            {"3+", 20, "3"},
            {"2+x/9", 20, "2"},
            {"4-2+0/9-6", 20, "4-2-6"},
            // Numbers out of the 64-bit range stop, they do not wrap.
            {"1+9223372036854775807", std::numeric_limits<qint64>::max(), "1"},
            {"9223372036854775806>99999999999999999999", 10, "9223372036854775806-9223372036854775807"},
        };
        // An empty expression gets the tag "empty" in place of a blank one.
        for (const auto& r : rows)
            QTest::newRow(r.expression[0] ? r.expression : "empty")
                << QString::fromUtf8(r.expression) << r.nPages << QString::fromUtf8(r.expected);
    }
    void expansion()
    {
        QFETCH(QString, expression);
        QFETCH(qint64, nPages);
        QFETCH(QString, expected);
        QCOMPARE(evalue_pagesToStamp(expression, nPages), expected);
    }

    // Ends far beyond the page count: every page of the document is still
    // listed, followed by a bounded number of numbers beyond it.
    void hugeEnds_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::newRow("interval") << QStringLiteral("1>999999999999");
        QTest::newRow("closed increment") << QStringLiteral("1+1/999999999999");
        QTest::newRow("beyond 64 bits") << QStringLiteral("1>99999999999999999999999");
    }
    void hugeEnds()
    {
        QFETCH(QString, expression);
        const QString out = evalue_pagesToStamp(expression, 20);
        const QStringList fields = out.split(u'-');
        // With 20 pages, the output runs from 1 to 20 + kMaxNumbersBeyondPageCount, one field per
        // number, and listedPages keeps only 1..20 of it.
        QCOMPARE(fields.size(), 20 + numbering::kMaxNumbersBeyondPageCount);
        QCOMPARE(fields.first(), QStringLiteral("1"));
        QCOMPARE(fields.last(), QString::number(20 + numbering::kMaxNumbersBeyondPageCount));
        QCOMPARE(numbering::listedPages(out, 20), range(1, 20));
    }

    // The allowance beyond the page count is shared by the whole expression,
    // and a later item still lists the pages of the document.
    void allowanceIsShared()
    {
        // The first run spends the whole allowance, so the second run stops at 20. Its 18 numbers,
        // 3..20, and the final "7" follow the first run's 20 + kMaxNumbersBeyondPageCount fields.
        const QString out = evalue_pagesToStamp(QStringLiteral("1>999999999999-3>999999999999-7"), 20);
        const QStringList fields = out.split(u'-');
        QCOMPARE(fields.size(), (20 + numbering::kMaxNumbersBeyondPageCount) + 18 + 1);
        QVERIFY(out.endsWith(QStringLiteral("-3-4-5-6-7-8-9-10-11-12-13-14-15-16-17-18-19-20-7")));
    }

    // An open increment over an absurd page count stops at the overall ceiling.
    void overallCeiling()
    {
        // The first open increment takes all kMaxGeneratedNumbers numbers. "5+1" then gives an
        // empty field and "9" is copied, which makes two more fields.
        const QString out = evalue_pagesToStamp(QStringLiteral("1+1-5+1-9"), std::numeric_limits<qint64>::max());
        const QStringList fields = out.split(u'-');
        QCOMPARE(fields.size(), numbering::kMaxGeneratedNumbers + 2);
        QCOMPARE(fields.at(fields.size() - 2), QString());  // the second increment had nothing left
        QCOMPARE(fields.last(), QStringLiteral("9"));
    }

    void splitCode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("rest");
        QTest::addColumn<bool>("found");
        QTest::newRow("end") << QStringLiteral("2>4#d") << QStringLiteral("2>4") << true;
        QTest::newRow("twice") << QStringLiteral("#d1-#d2") << QStringLiteral("1-2") << true;
        QTest::newRow("none") << QStringLiteral("2>4") << QStringLiteral("2>4") << false;
        QTest::newRow("upper case is not the code") << QStringLiteral("2#D") << QStringLiteral("2#D") << false;
    }
    void splitCode()
    {
        QFETCH(QString, text);
        QFETCH(QString, rest);
        QFETCH(bool, found);
        // removeSplitCode deletes every lower-case "#d" from the text in place and reports whether
        // there was one.
        QCOMPARE(numbering::removeSplitCode(text), found);
        QCOMPARE(text, rest);
    }

    void listedPages_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<qint64>("nPages");
        QTest::addColumn<QList<int64_t>>("pages");
        // listedPages returns each page of 1..nPages at most once, in ascending order, whatever
        // the order or repetition in the list. "2.5", empty fields, "x" and 25 on a 20-page
        // document are not pages.
        QTest::newRow("leading zero, fraction, empty, beyond")
            << QStringLiteral("03-2.5--25-x-3") << qint64(20) << QList<int64_t>{3};
        QTest::newRow("order and repetition") << QStringLiteral("4-2-4-1") << qint64(10) << QList<int64_t>{1, 2, 4};
        QTest::newRow("run on a 10-page document") << evalue_pagesToStamp(QStringLiteral("2>4"), 10) << qint64(10)
                                                  << QList<int64_t>{2, 3, 4};
        // With zero pages, no number is in range, so nothing is listed.
        QTest::newRow("zero pages") << QStringLiteral("1-2") << qint64(0) << QList<int64_t>{};
    }
    void listedPages()
    {
        QFETCH(QString, list);
        QFETCH(qint64, nPages);
        QFETCH(QList<int64_t>, pages);
        QCOMPARE(numbering::listedPages(list, nPages), pages);
    }
};

VELLOX_TEST(TestPageList)
#include "test_page_list.moc"

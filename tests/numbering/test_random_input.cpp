// Arbitrary text, non-ASCII and broken UTF-16 included, fed to every numbering
// rule. Every call is bounded by construction (short texts, small page
// counts), so the test checks that no rule crashes, hangs or breaks the
// properties it always keeps.
#include "numbering/increment.h"
#include "numbering/names.h"
#include "numbering/page_list.h"
#include "numbering/text_number.h"
#include "test_case.h"

#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QScopeGuard>

namespace {

// Fragments that sit on parser edges: digits, a 20-digit number, the expression and code
// characters, upper- and lower-case pairs, the ASCII neighbours of the letter ranges, non-ASCII
// letters and digits, the highest code point, and both extension spellings.
const char16_t* const kPieces[] = {
    u"0", u"1", u"2", u"9", u"09", u"99999999999999999999", u"-", u".", u">", u"+", u"/", u"#", u"#d", u"#x",
    u"#f", u"#i", u"#n", u"e", u"E", u" ", u"\n", u"\r", u"A", u"Z", u"z", u"[", u"{", u"@", u"`", u"\u00e9",
    u"\u00df", u"\u4e2d", u"\u0663", u"\U0001F600", u"\U0010FFFF", u"\uD7FF", u"\uFFFF", u".pdf", u".PDF", u"\t",
};

QString randomText(QRandomGenerator& rng)
{
    QString s;
    // The upper bound is exclusive, so a text has 0 to 11 pieces. Six of the eight branches below
    // take a fragment from kPieces.
    const int n = rng.bounded(0, 12);
    for (int i = 0; i < n; ++i) {
        switch (rng.bounded(0, 8)) {
        case 0:  // any UTF-16 unit, lone surrogates included
            s += QChar(char16_t(rng.bounded(0, 0x10000)));
            break;
        case 1:
            s += QChar(char16_t(rng.bounded(0x20, 0x7F)));
            break;
        default:
            s += QString::fromUtf16(kPieces[rng.bounded(0, int(std::size(kPieces)))]);
        }
    }
    return s;
}

// Counts characters, with a surrogate pair counted as one, so an emoji adds one to the count and
// not two.
qsizetype codePoints(const QString& s) { return s.toUcs4().size(); }

}  // namespace

class TestNumberingRandomInput : public PlainTestCase
{
    Q_OBJECT
private slots:
    void everyRuleTakesAnyText()
    {
        // Every count writes a debug line: keep them out of the test output.
        QLoggingCategory::setFilterRules(QStringLiteral("vellox.debug=false"));
        // Restores the default log rules when the slot returns, including the early return taken
        // by a failing QCOMPARE.
        const auto restoreLog = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });
        // A fixed seed means every run sees the same 20000 inputs, so a failure can be replayed.
        QRandomGenerator rng(20240611u);
        const QString separators[] = {QString(), QStringLiteral("-"), QStringLiteral("."), QStringLiteral("x")};
        const qint64 pageCounts[] = {-1, 0, 1, 20, 1000};
        for (int round = 0; round < 20000; ++round) {
            const QString text = randomText(rng);
            const QString other = randomText(rng);

            const bool deci = rng.bounded(0, 2) == 1;
            const QString separ = separators[rng.bounded(0, 4)];
            bool fl_zero = rng.bounded(0, 2) == 1;
            const QString next = numbering::Incremente(text, rng.bounded(0, 2) == 1, fl_zero, deci, separ);
            // Below 18 UTF-16 units, a numeric text holds at most 17 digits, well within the
            // 64-bit range, so adding one cannot overflow.
            if (!deci && numbering::test_isNumeric(text) && !text.isEmpty() && text.size() < 18)
                QCOMPARE(numbering::readLeadingInteger(next), numbering::readLeadingInteger(text) + 1);

            QString letters = text;
            numbering::incrementeStr(letters);
            const qsizetype grown = codePoints(letters) - codePoints(text);
            // For any input, lone surrogates included, the incremented text must be valid UTF-16
            // and at most one character longer.
            QVERIFY2(grown == 0 || grown == 1, qPrintable(text));
            QVERIFY(QStringView(letters).isValidUtf16());

            QString expression = text;
            numbering::removeSplitCode(expression);
            const qint64 nPages = pageCounts[rng.bounded(0, 5)];
            const QString pages = numbering::evalue_pagesToStamp(expression, nPages);
            // Every ">" and "+" must be expanded away, and an expression with neither must come
            // back unchanged.
            if (expression.contains(u'>') || expression.contains(u'+'))
                QVERIFY2(!pages.contains(u'>') && !pages.contains(u'+'), qPrintable(expression));
            else
                QCOMPARE(pages, expression);
            // For page counts of -1 and 0, this list must be empty.
            for (int64_t p : numbering::listedPages(pages, nPages))
                QVERIFY(p >= 1 && p <= nPages);

            // The results are unused: these calls only have to return.
            numbering::do_NewName(other, text, randomText(rng));
            numbering::ConvertText(text, other, randomText(rng));
            const QString stripped = numbering::ListWOpdf(text);
            QCOMPARE(stripped.count(u'\n'), text.count(u'\n'));

            const double v = numbering::readLeadingNumber(text);
            QVERIFY(!std::isnan(v));
        }
    }
};

VELLOX_TEST(TestNumberingRandomInput)
#include "test_random_input.moc"

#include "numbering/page_list.h"

#include "numbering/text_number.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

namespace numbering {

namespace {

struct Budget {
    int64_t beyondPageCount = kMaxNumbersBeyondPageCount;
    int64_t total = kMaxGeneratedNumbers;
};

// Writes from, from + step, ... while not beyond `end`, each value preceded by
// "-" except the first when `dashBeforeFirst` is false. A step of 0 or less
// writes `from` alone. Stops early when the budget is spent.
void appendRun(QString& out, bool dashBeforeFirst, int64_t from, int64_t step, int64_t end,
               int64_t nPages, Budget& budget)
{
    if (from > end)
        return;
    int64_t v = from;
    bool dash = dashBeforeFirst;
    for (;;) {
        if (budget.total <= 0)
            return;
        if (v > nPages) {
            if (budget.beyondPageCount <= 0)
                return;  // the values only rise from here: none would name a page
            --budget.beyondPageCount;
        }
        --budget.total;
        if (dash)
            out += u'-';
        out += QString::number(v);
        dash = true;
        if (step <= 0 || __int128(end) - v < step)
            return;
        v += step;
    }
}

int64_t plusOne(int64_t v) { return v == std::numeric_limits<int64_t>::max() ? v : v + 1; }

}  // namespace

QString evalue_pagesToStamp(const QString& expression, int64_t nPages)
{
    if (!expression.contains(u'>') && !expression.contains(u'+'))
        return expression;

    Budget budget;
    QString result;
    const QStringList items = expression.split(u'-');
    for (QString item : items) {
        if (item.contains(u'>')) {
            const QStringList parts = item.split(u'>');
            const QString a = parts.first();
            // An item holds no "-", so its readings are never negative and the
            // integer part of (start + 1) is the integer part of start, plus 1.
            const int64_t from = plusOne(readLeadingInteger(a));
            const int64_t end = readLeadingInteger(parts.last());
            item = a;
            appendRun(item, true, from, 1, end, nPages, budget);
        }
        if (item.contains(u'+')) {
            const QStringList parts = item.split(u'+');
            const int64_t start = readLeadingInteger(parts.first());
            const QString& t = parts.last();
            int64_t step;
            int64_t end;
            if (t.contains(u'/')) {
                step = readLeadingInteger(t.section(u'/', 0, 0));
                end = readLeadingInteger(t.section(u'/', 1, 1));
            } else {
                step = readLeadingInteger(t);
                end = nPages;
            }
            item.clear();
            appendRun(item, false, start, step, end, nPages, budget);
        }
        if (result.isEmpty())
            result = item;
        else
            result += u'-' + item;
    }
    return result;
}

bool removeSplitCode(QString& text)
{
    const qsizetype before = text.size();
    text.remove(QStringLiteral("#d"));
    return text.size() != before;
}

QList<int64_t> listedPages(QStringView list, int64_t nPages)
{
    QList<int64_t> pages;
    for (QStringView field : list.tokenize(u'-')) {
        const double v = readLeadingNumber(field);
        if (v >= 1 && v <= double(nPages) && v == std::floor(v)) {
            const int64_t page = int64_t(v);
            if (page <= nPages)
                pages.append(page);
        }
    }
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    return pages;
}

}  // namespace numbering

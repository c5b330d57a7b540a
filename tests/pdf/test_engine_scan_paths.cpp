// The content scanner's three ways of reading: blocks of bytes classified 32
// at a time (AVX2), 16 at a time (SSE2), and token by token. They must give
// the same verdict on any content; random and mutated contents, the same on
// every run (a fixed seed), are read each way and compared.

#include "test_case.h"

#include "pdf/content_scan.h"

#include <QRandomGenerator>
#include <string_view>

namespace {

using Reading = ContentScanner::Reading;

// The verdict on `content`, read `reading`'s way, in pieces cut at `cuts`.
QString verdictOf(const QByteArray& content, Reading reading, const QList<int>& cuts = {})
{
    ContentScanner s;
    s.setReading(reading);
    int from = 0;
    for (int cut : cuts) {
        s.feed(std::string_view(content.constData() + from, size_t(cut - from)));
        from = cut;
    }
    s.feed(std::string_view(content.constData() + from, size_t(content.size() - from)));
    s.finish();
    return QString("fault %1, depth %2, lowest %3, sections %4")
        .arg(int(s.fault()))
        .arg(s.finalDepth())
        .arg(s.minDepth())
        .arg(s.openSections());
}

// Tokens of every kind, and runs of the page text that the block readers
// read many bytes at a time.
const QList<QByteArray>& tokens()
{
    static const QList<QByteArray> list{
        "q", "Q", "1", "-2.5", "5.-5", ".5", "1q", "50re", "re", "Td", "Tj", "cm", "w", "TJ", "true", "false",
        "null", "/Name", "/W", "(a (b) \\) c)", "(", ")", "<0041>", "<", ">", "<<", ">>", "[", "]", "{", "}",
        "%q Q\n", "\r\n", " ", "\t", "\f", "\0", "BI /W 4 /H 1 /BPC 8 /CS /G ID xEIQ EI ",
        "BI /W 2 /H 1 /F /AHx ID 00> EI ", "BI /IM true /W 8 /H 2 ID ab\nEI", "BI /W 3 /H 2 /BPC 8 /CS /RGB ID ",
        "ID", "EI", "BDC", "BMC", "EMC", "/A BMC", "/P <</MCID 0>> BDC", "\x80\xff", "#", "1.2.3", "5-5",
        "6.265625 0 Td <0001> Tj\n", "/F7 10 Tf 1 0 0 -1 0 0 Tm\n", "0 0 m 5 5 l S\n", "1 2 3 4 re f\n",
        "q 1 0 0 1 5 5 cm\n", "<00<", "/A/B", "Tj/F1", "[(The)-333(exhibit)-334(te)-1(xt)]TJ\n", "0 -11.955 Td\n",
        "(a<b)", "<41(>", "(x[y)", "(%)", "(\\\\)", "[1 [2] 3]", "(a)(b)", "\\", "<>", "(\n)", "a|b", "sc", "scn",
        "d0", "d1", "Do", "sh", "BT", "ET", "T*", "'", "\"", "0.2 0.4 0.6 rg", "/GS1 gs", "[3 2] 0 d",
        "BT /F1 12 Tf 72 712 Td (Exhibit page) Tj ET\n",
    };
    return list;
}

// A content of `count` tokens, with or without white space between them,
// and at times a long run of plain page text.
QByteArray randomContent(QRandomGenerator& random, int count)
{
    QByteArray content;
    for (int k = 0; k < count; ++k) {
        if (random.bounded(40) == 0)
            content += QByteArray("BT /F1 9 Tf 72 700 Td (Line of text) Tj 0 -11 Td <00410042> Tj ET\n")
                           .repeated(1 + int(random.bounded(12)));
        content += tokens().at(int(random.bounded(tokens().size())));
        const int gap = int(random.bounded(6));
        content += gap == 0 ? "" : gap == 1 ? "\n" : " ";
    }
    return content;
}

// `content` changed a few times: bytes replaced by any byte or a delimiter,
// bytes removed, ranges repeated, the end cut off.
QByteArray mutated(QRandomGenerator& random, QByteArray content)
{
    static const QByteArray delimiters("()<>[]{}/% \n\r\t\0qQ", 20);
    const int changes = 1 + int(random.bounded(4));
    for (int c = 0; c < changes && !content.isEmpty(); ++c) {
        const int at = int(random.bounded(content.size()));
        switch (random.bounded(5)) {
        case 0:
            content[at] = char(random.bounded(256));
            break;
        case 1:
            content[at] = delimiters.at(int(random.bounded(delimiters.size())));
            break;
        case 2:
            content.remove(at, 1 + int(random.bounded(8)));
            break;
        case 3:
            content.insert(at, content.mid(at, 1 + int(random.bounded(80))));
            break;
        default:
            content.truncate(at);
            break;
        }
    }
    return content;
}

}  // namespace

class ContentScanPathsTest : public PlainTestCase
{
    Q_OBJECT
private slots:
    // Each way of reading runs on this machine (the wide one only where the
    // processor has AVX2) and reads a page as the others do.
    void eachWayReads_data()
    {
        QTest::addColumn<int>("reading");
        QTest::newRow("wide (AVX2)") << int(Reading::Wide);
        QTest::newRow("narrow (SSE2)") << int(Reading::Narrow);
        QTest::newRow("token by token") << int(Reading::Tokens);
    }
    void eachWayReads()
    {
        QFETCH(int, reading);
        if (Reading(reading) == Reading::Wide && !ContentScanner::canReadWide())
            QSKIP("the processor has no AVX2");
        const QByteArray page = "q " + QByteArray("BT /F1 9 Tf 72 700 Td (Line) Tj ET\n").repeated(40) + "/A BMC q 50 re";
        QCOMPARE(verdictOf(page, Reading(reading)), QString("fault %1, depth 2, lowest 0, sections 1")
                                                        .arg(int(ContentScanner::MissingOperands)));
    }

    // Random and mutated contents, read whole and in pieces: every way of
    // reading gives the verdict reading token by token gives.
    void waysAgree()
    {
        QList<Reading> ways{Reading::Narrow};
        if (ContentScanner::canReadWide())
            ways.prepend(Reading::Wide);
        QRandomGenerator random(20261214);
        int differences = 0;
        QString first;
        for (int sample = 0; sample < 6000; ++sample) {
            QByteArray content = randomContent(random, 1 + int(random.bounded(120)));
            if (sample % 2)
                content = mutated(random, content);
            QList<int> cuts;
            if (sample % 3 == 0)
                for (int at = 1; at < content.size(); ++at)
                    if (random.bounded(50) == 0)
                        cuts.append(at);
            const QString expected = verdictOf(content, Reading::Tokens, cuts);
            for (Reading way : ways) {
                const QString got = verdictOf(content, way, cuts);
                if (got != expected && differences++ == 0)
                    first = QString("way %1 gives %2, token by token %3, on %4")
                                .arg(int(way))
                                .arg(got, expected, QString::fromLatin1(content.toPercentEncoding(" /()<>[]{}")));
            }
        }
        QVERIFY2(differences == 0, qPrintable(QString("%1 differences; the first: %2").arg(differences).arg(first)));
    }
};

VELLOX_TEST(ContentScanPathsTest)
#include "test_engine_scan_paths.moc"

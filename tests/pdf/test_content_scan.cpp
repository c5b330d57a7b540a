#include "test_case.h"

#include "pdf/content_scan.h"

#include <string>

namespace {

ContentBalance balanceOf(const QByteArray& content, const QList<int>& cuts)
{
    ContentBalance b;
    int from = 0;
    for (int cut : cuts) {
        b.feed(std::string_view(content.constData() + from, size_t(cut - from)));
        from = cut;
    }
    b.feed(std::string_view(content.constData() + from, size_t(content.size() - from)));
    b.finish();
    return b;
}

}  // namespace

class ContentScanTest : public PlainTestCase
{
    Q_OBJECT
private slots:
    // Only the q and Q operators count, wherever the content is cut into the
    // pieces it is read in.
    void balance_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("finalDepth");
        QTest::addColumn<int>("minDepth");
        QTest::newRow("balanced") << QByteArray("q 1 0 0 1 5 5 cm q 0 g Q Q") << 0 << 0;
        QTest::newRow("left open") << QByteArray("q q\nq\r\n0 0 m") << 3 << 0;
        QTest::newRow("surplus Q") << QByteArray("Q Q q") << -1 << -2;
        QTest::newRow("next to delimiters") << QByteArray("[1]q(a)Q<20>q<</A 1>>Q{q}") << 1 << 0;
        QTest::newRow("in longer tokens and names") << QByteArray("qq QQ 1q q1 /q /Q Qq /a/q q") << 1 << 0;
        QTest::newRow("in strings") << QByteArray("(q Q (q) \\) q \\\\) Q (\\(q) q") << 0 << -1;
        QTest::newRow("in hex strings") << QByteArray("<71 51> q <5151>Q") << 0 << 0;
        QTest::newRow("in comments") << QByteArray("q % Q Q Q\rq %q\nQ") << 1 << 0;
        QTest::newRow("inline image") << QByteArray("q BI /W 2 /H 1 /Q 1 ID q\0Q EIQ EI\nQ Q", 37) << -1 << -1;
        QTest::newRow("inline image dictionary") << QByteArray("BI /D q ID x EI q") << 1 << 0;
        QTest::newRow("end of inline image before a string") << QByteArray("q BI ID xx EI(Q) Q") << 0 << 0;
        QTest::newRow("operator at the very end") << QByteArray("Q q 1 w q") << 1 << -1;
        QTest::newRow("string right after a token") << QByteArray("q 1(Q)Q(q)") << 0 << 0;
        // Long content, read many bytes at a time where it is plain: page
        // text of hex strings, which may hold the letters; hex strings and
        // tokens that run across such runs; dictionary marks among them.
        QTest::newRow("page of hex strings")
            << "q " + QByteArray("6.2 0 Td <0041> Tj\n").repeated(20) + "Q Q q" << 0 << -1;
        QTest::newRow("hex strings holding the letters")
            << "q " + QByteArray("1 0 Td <0051> Tj <q> Tj <Q B> Tj\n").repeated(8) + "q" << 2 << 0;
        QTest::newRow("long hex string")
            << "q <" + QByteArray("71 51 ").repeated(30) + "q(Q%Q" + QByteArray("51").repeated(20) + "> Q Q" << -1 << -1;
        QTest::newRow("dictionary marks among hex strings")
            << QByteArray("/P <</MCID 1 /A <0041>>> BDC q <0041> Tj <<>> Q EMC\n").repeated(4) + "Q" << -1 << -1;
        QTest::newRow("hex string that does not end") << "q " + QByteArray(70, ' ') + "<00 q Q" << 1 << 0;
        QTest::newRow("letters in long tokens") << QByteArray("QqBIq1 /Q q1 BT ").repeated(8) + "q" << 1 << 0;
    }
    void balance()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, finalDepth);
        QFETCH(int, minDepth);
        // Whole, cut once anywhere, and a byte at a time.
        QList<QList<int>> ways{{}};
        for (int at = 1; at < content.size(); ++at)
            ways.append(QList<int>{at});
        QList<int> each;
        for (int at = 1; at < content.size(); ++at)
            each.append(at);
        ways.append(each);
        for (const QList<int>& cuts : ways) {
            const ContentBalance b = balanceOf(content, cuts);
            const QString where = cuts.size() == 1 ? QString("cut at %1").arg(cuts.front()) : QString("%1 cuts").arg(cuts.size());
            QVERIFY2(b.finalDepth() == finalDepth, qPrintable(where + ": " + QString::number(b.finalDepth())));
            QVERIFY2(b.minDepth() == minDepth, qPrintable(where + ": " + QString::number(b.minDepth())));
        }
    }
};

VELLOX_TEST(ContentScanTest)
#include "test_content_scan.moc"

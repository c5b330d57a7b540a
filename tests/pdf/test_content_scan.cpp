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

    // Whether readers draw the content to its end, wherever it is cut into
    // the pieces it is read in.
    void syntax_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("fault");
        const int none = ContentSyntax::None, open = ContentSyntax::Unfinished, missing = ContentSyntax::MissingOperands;
        QTest::newRow("text and paths") << QByteArray("q 1 0 0 1 5 5 cm BT /F1 12 Tf 72 700 Td (a\\) b) Tj ET 0 0 9 9 re f Q") << none;
        QTest::newRow("arrays, dictionaries, strings as operands")
            << QByteArray("[(a) -20 <0041>] TJ [3 2] 0 d /P <</MCID 0 /A [1 2]>> BDC EMC 1 2 3 (x) \"") << none;
        QTest::newRow("operands of the wrong kind") << QByteArray("[1] [2] (x) <41> re") << none;
        QTest::newRow("more operands than needed, colours of any count") << QByteArray("1 2 3 4 5 re 1 sc /P0 scn 1 2 3 4 SC") << none;
        QTest::newRow("numbers glued to the operator") << QByteArray("0 0 50 50re 1 1 m .5-.5l 0 0 5.0.5 re 0 0 --5 re") << none;
        QTest::newRow("operators of one's own, comments") << QByteArray("BX foo EX % 1 re\n1 w") << none;
        QTest::newRow("complete inline image") << QByteArray("BI /W 1 /H 1 /BPC 8 /CS /G ID \x01 EI 1 w") << none;
        QTest::newRow("stray closing marks as operands") << QByteArray("0 0 50 ) re 1 { } 2 re 0 0 50 > re") << none;
        QTest::newRow("stray >> is an operator") << QByteArray("0 0 50 >> re") << missing;
        QTest::newRow("comment at the end") << QByteArray("1 w % (") << none;
        QTest::newRow("re with two") << QByteArray("50 50 re") << missing;
        QTest::newRow("Td with one") << QByteArray("72 Td 1 2 Td") << missing;
        QTest::newRow("true and false count as operands") << QByteArray("true false re") << missing;
        QTest::newRow("array counts as one") << QByteArray("[1 2 3 4] re") << missing;
        QTest::newRow("glued operand counts once") << QByteArray("50 50re") << missing;
        QTest::newRow("stray ] is an operator") << QByteArray("0 0 50 ] re") << missing;
        QTest::newRow("operator at the very end") << QByteArray("1 1 m 2 l") << missing;
        QTest::newRow("open string") << QByteArray("1 w (a (b) ") << open;
        QTest::newRow("open hex string") << QByteArray("<00") << open;
        QTest::newRow("lone <") << QByteArray("1 w <") << open;
        QTest::newRow("open array") << QByteArray("[(a) 1 <41>") << open;
        QTest::newRow("open dictionary") << QByteArray("/P << /A [1] >") << open;
        QTest::newRow("inline image without ID") << QByteArray("BI /W 1 /H 1") << open;
        QTest::newRow("inline image without EI") << QByteArray("BI /W 1 ID \x01\x02 E") << open;
        QTest::newRow("nested beyond reason") << QByteArray(70, '[') + QByteArray(70, ']') + " 1 w" << open;
    }
    void syntax()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, fault);
        for (int at = 0; at <= content.size(); ++at) {
            for (int step : {0, 1}) {
                // Cut once at `at`, or (step 1) a byte at a time.
                ContentSyntax s;
                if (step == 0) {
                    s.feed(std::string_view(content.constData(), size_t(at)));
                    s.feed(std::string_view(content.constData() + at, size_t(content.size() - at)));
                } else if (at == 0) {
                    for (char c : content)
                        s.feed(std::string_view(&c, 1));
                } else {
                    continue;
                }
                s.finish();
                QVERIFY2(int(s.fault()) == fault, qPrintable(QString("cut at %1, step %2: %3").arg(at).arg(step).arg(int(s.fault()))));
            }
        }
    }

    // A run read on its own after another: what the first leaves open makes
    // the whole unsure; otherwise the run's own verdict holds.
    void syntaxOfRunsReadApart()
    {
        const auto read = [](const char* text) {
            ContentSyntax s;
            s.feed(text);
            return s;
        };
        const auto finished = [&](const char* text) {
            ContentSyntax s = read(text);
            s.finish();
            return s;
        };
        ContentSyntax a = read("1 w (open\n");
        a.append(finished("1 w"));
        QCOMPARE(a.fault(), ContentSyntax::Unfinished);
        ContentSyntax b = read("1 w\n");
        b.append(finished("50 re"));
        QCOMPARE(b.fault(), ContentSyntax::MissingOperands);
        ContentSyntax c = read("1 w\n");
        c.append(finished("1 2 3 4 re"));
        QCOMPARE(c.fault(), ContentSyntax::None);
    }
};

VELLOX_TEST(ContentScanTest)
#include "test_content_scan.moc"

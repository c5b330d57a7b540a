#include "test_case.h"

#include "pdf/content_scan.h"

#include <QRandomGenerator>
#include <string>

namespace {

ContentScanner scanOf(const QByteArray& content, const QList<int>& cuts)
{
    ContentScanner b;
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
    // Only the q and Q operators count, as poppler reads them, wherever the
    // content is cut into the pieces it is read in.
    void balance_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("finalDepth");
        QTest::addColumn<int>("minDepth");
        QTest::newRow("balanced") << QByteArray("q 1 0 0 1 5 5 cm q 0 g Q Q") << 0 << 0;
        QTest::newRow("left open") << QByteArray("q q\nq\r\n0 0 m") << 3 << 0;
        QTest::newRow("surplus Q") << QByteArray("Q Q q") << -1 << -2;
        QTest::newRow("next to delimiters") << QByteArray("[1]q(a)Q<20>q<</A 1>>Q{q}") << 1 << 0;
        QTest::newRow("in longer tokens and names") << QByteArray("qq QQ q1 /q /Q Qq /a/q q") << 1 << 0;
        // A number ends before a letter: "1q" is 1 and q, "2.5Q" 2.5 and Q.
        QTest::newRow("after a number") << QByteArray("1q 0.5 0 0 0.5 0 0 cm 2.5Q 1q") << 1 << 0;
        // An array or a dictionary is an operand: nothing in it is drawn.
        QTest::newRow("in arrays and dictionaries") << QByteArray("[q] [1 [Q q]] <</A q /B [Q]>> Q") << -1 << -1;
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
        // Inline-image data of a size its dictionary gives is passed over
        // whole, then up to the first "EI", as poppler passes over it: what
        // looks like an end and operators inside it counts for nothing.
        QTest::newRow("image data of a known size")
            << QByteArray("q BI /W 8 /H 1 /BPC 8 /CS /G ID  EI Q xx\nEI\nq") << 2 << 0;
        QTest::newRow("operator right after the EI") << QByteArray("q BI /W 2 /H 1 /BPC 8 /CS /G ID xxEIQ") << 0 << 0;
        QTest::newRow("image size by long names, rows of whole bytes")
            << QByteArray("q BI /Width 10 /Height 2 /BitsPerComponent 1 /ColorSpace /DeviceGray ID \nEI Q\nEI Q") << 0 << 0;
        QTest::newRow("image mask, colour image")
            << QByteArray("q BI /W 24 /H 2 /IM true ID  EI Q EI BI /W 2 /H 1 /BPC 8 /CS /RGB ID  EI Q EI Q") << 0 << 0;
        // Where the size is not known (compressed data, a colour space of
        // the page's own, a key given twice), the data ends at white space,
        // "EI", then white space or a delimiter.
        QTest::newRow("compressed image data")
            << QByteArray("q BI /W 8 /H 1 /BPC 8 /CS /G /F /AHx ID 20 EI Q xx>\nEI\nq") << 1 << 0;
        QTest::newRow("colour space of the page's own")
            << QByteArray("q BI /W 8 /H 1 /BPC 8 /CS /CS0 ID  EI Q xx\nEI\nq") << 1 << 0;
        QTest::newRow("key given twice") << QByteArray("q BI /W 8 /Width 8 /H 1 /BPC 8 /CS /G ID  EI Q xx\nEI\nq") << 1 << 0;
        // Long runs of page text are read by the bits of many bytes at a
        // time; whatever breaks their common form is read token by token,
        // wherever it falls among them.
        const QByteArray line("6.26562500 0 Td <0002> Tj\n");
        QTest::newRow("strings among page text")
            << line.repeated(3) + "(q \\) (Q) \\(q) q " + line.repeated(3) + "(\\\\)Q\n" + line.repeated(3) + "Q" << -1 << -1;
        QTest::newRow("hex strings holding what ends other tokens")
            << line.repeated(3) + "<71 (51 [q %Q\n/Q> q <> Q\n" + line.repeated(3) + "<<q>> Q" << -1 << -1;
        QTest::newRow("numbers glued to operators among page text")
            << line.repeated(3) + "1q 2.5Q 3.q q1 1.2.3q 5-5Q\n" + line.repeated(3) + "/a#20q q" << 2 << 0;
        QTest::newRow("arrays among page text")
            << line.repeated(3) + "[q (]) <5d> [Q] <</Q q>> %]\n] Q\n" + line.repeated(3) + "q" << 0 << -1;
        QTest::newRow("inline image among page text")
            << line.repeated(3) + "q BI /W 4 /H 1 /BPC 8 /CS /G ID EI Q EI Q " + line.repeated(3) + "BI ID q EIQ EI q" << 1 << 0;
        // Text in arrays of kerned strings, as pdfTeX writes it: arrays and
        // strings that run across the runs read at a time, what ends or
        // nests in them, and the operators after them.
        const QByteArray kerned("[(The)-333(q)-334(te)-1(Q)]TJ\n0 -11.955 Td\n");
        QTest::newRow("text in arrays of strings") << "q " + kerned.repeated(8) + "Q Q" << -1 << -1;
        QTest::newRow("nesting and escapes in arrays of strings")
            << kerned.repeated(2) + "[(a (Q) b)-3(\\)Q)] TJ [1 [Q] (])] q " + kerned.repeated(2) + "[(<Q>) <51> (%Q)] TJ Q" << 0 << 0;
        QTest::newRow("inline image after an array of strings")
            << line.repeated(2) + "[(a) 1 (b) 2 (c) 3 (d)] TJ BI /W 2 /H 1 /BPC 8 /CS /G ID xx EI Q " + kerned.repeated(2) << -1 << -1;
        // Many short words to a block, q and Q anywhere among them.
        QTest::newRow("q and Q among many short words") << QByteArray("n n n n n n q n n n n Q n n q\n").repeated(6) << 6 << 0;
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
            const ContentScanner b = scanOf(content, cuts);
            const QString where = cuts.size() == 1 ? QString("cut at %1").arg(cuts.front()) : QString("%1 cuts").arg(cuts.size());
            QVERIFY2(b.finalDepth() == finalDepth, qPrintable(where + ": " + QString::number(b.finalDepth())));
            QVERIFY2(b.minDepth() == minDepth, qPrintable(where + ": " + QString::number(b.minDepth())));
        }
    }

    // The marked-content sections the content leaves open, wherever it is
    // cut: an EMC that closes none is passed over, as readers pass over it,
    // and does not close a section begun after it.
    void sections_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("open");
        QTest::newRow("balanced") << QByteArray("/OC /L1 BDC 0 g /Span <</ActualText (x)>> BDC EMC EMC /A BMC EMC") << 0;
        QTest::newRow("left open") << QByteArray("/OC /L1 BDC q\n/A BMC 0 0 m") << 2;
        QTest::newRow("stray EMC before a section") << QByteArray("EMC EMC /OC /L1 BDC") << 1;
        QTest::newRow("stray EMC after sections") << QByteArray("/A BMC EMC EMC") << 0;
        QTest::newRow("in strings, arrays, comments, names")
            << QByteArray("(BMC) [/A BMC] <</B BDC>> % BMC\n/BDC /EMC BMCX") << 0;
        QTest::newRow("inline image data") << QByteArray("/A BMC BI /W 3 /H 1 /BPC 8 /CS /G ID EMC EI\n") << 1;
        // Words that start as the section operators but go on are none.
        QTest::newRow("words that start as section operators")
            << QByteArray("6.26562500 0 Td <0002> Tj\n").repeated(3) + "/A BMCx /B BDCx EMCx /C BMC\n" + QByteArray("1 w\n").repeated(16) << 1;
    }
    void sections()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, open);
        for (int at = 0; at < content.size(); ++at) {
            const ContentScanner s = scanOf(content, at ? QList<int>{at} : QList<int>{});
            QVERIFY2(s.openSections() == open, qPrintable(QString("cut at %1: %2").arg(at).arg(s.openSections())));
        }
    }

    // Whether readers draw the content to its end, wherever it is cut into
    // the pieces it is read in.
    void syntax_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("fault");
        const int none = ContentScanner::None, open = ContentScanner::Unfinished, missing = ContentScanner::MissingOperands;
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
        // After the point, poppler passes over minus signs: one number.
        QTest::newRow("minus sign after the point") << QByteArray("0 0 m 5.-5 l") << missing;
        QTest::newRow("sign and point alone") << QByteArray("0 0 m -.-5 l") << missing;
        QTest::newRow("stray ] is an operator") << QByteArray("0 0 50 ] re") << missing;
        QTest::newRow("operator at the very end") << QByteArray("1 1 m 2 l") << missing;
        QTest::newRow("open string") << QByteArray("1 w (a (b) ") << open;
        QTest::newRow("open hex string") << QByteArray("<00") << open;
        QTest::newRow("lone <") << QByteArray("1 w <") << open;
        QTest::newRow("open array") << QByteArray("[(a) 1 <41>") << open;
        QTest::newRow("open dictionary") << QByteArray("/P << /A [1] >") << open;
        QTest::newRow("inline image without ID") << QByteArray("BI /W 1 /H 1") << open;
        QTest::newRow("inline image without EI") << QByteArray("BI /W 1 ID \x01\x02 E") << open;
        QTest::newRow("inline image ending at ID") << QByteArray("BI /W 1 /H 1 ID") << open;
        QTest::newRow("image data shorter than its size")
            << QByteArray("BI /W 20 /H 1 /BPC 8 /CS /G ID xx\nEI 1 w") << open;
        // Rows a reader reads whole, however many: W x H beyond 32 bits
        // takes in all that follows.
        QTest::newRow("image data of a size beyond 32 bits")
            << QByteArray("BI /W 100000 /H 100000 /BPC 8 /CS /G ID ab EI 1 w") << open;
        QTest::newRow("image row too long to read") << QByteArray("BI /W 300000000 /H 1 /BPC 8 /CS /RGB ID ab EI 1 w") << none;
        QTest::newRow("image data of a known size, then too few operands")
            << QByteArray("0 0 m BI /W 2 /H 1 /BPC 8 /CS /G ID EI\nEI 1 l") << missing;
        QTest::newRow("what looks like an end inside image data of a known size")
            << QByteArray("BI /W 4 /H 1 /BPC 8 /CS /G ID  EI(\nEI 1 w") << none;
        QTest::newRow("nested beyond reason") << QByteArray(70, '[') + QByteArray(70, ']') + " 1 w" << open;
        // The same among long runs of page text.
        const QByteArray line("6.26562500 0 Td <0002> Tj\n");
        QTest::newRow("page text") << line.repeated(8) + "/F1 1 Tf true 1 0 0 1 0 0 Tm" << none;
        QTest::newRow("glued operand among page text") << line.repeated(4) + "0 50re" + line.repeated(4) << missing;
        QTest::newRow("minus sign after the point among page text")
            << line.repeated(4) + "0 0 m 5.-5 l" + line.repeated(4) << missing;
        QTest::newRow("two points among page text") << line.repeated(4) + "1.2.3 l\n" + line.repeated(4) << none;
        // Words of three bytes that start as an operator of two are none:
        // they take no operands.
        QTest::newRow("words that start as operators among page text") << line.repeated(4) + "1 Tdx 1 Tjq Tfx\n" + line.repeated(4) << none;
        // Past the first words of a block, each word still gets its own
        // operands.
        QTest::newRow("many short words, one short of operands")
            << line.repeated(2) + "h h h h h h h h h h 1 w h h w\n" + line.repeated(2) << missing;
        QTest::newRow("many short words with their operands")
            << line.repeated(2) + "h h h h h h h h h h 1 w h h 1 w\n" + line.repeated(2) << none;
        // Operands before a word may be blocks before it.
        QTest::newRow("operands far before the operator") << "1 2" + QByteArray(140, ' ') + "Td\n" + line.repeated(3) << none;
        QTest::newRow("operand far before the operator, one short") << "1" + QByteArray(140, ' ') + "Td\n" + line.repeated(3) << missing;
        QTest::newRow("true and false among page text") << line.repeated(4) + "true false re" + line.repeated(4) << missing;
        QTest::newRow("names and an empty hex string as operands")
            << line.repeated(4) + "/A /B <> /C re /D//E Tf\n" + line.repeated(4) << none;
        QTest::newRow("names short of operands among page text") << line.repeated(4) + "/A/B/C re" + line.repeated(4) << missing;
        QTest::newRow("string ending in an escaped parenthesis, left open")
            << line.repeated(4) + "(a (b) c\\) Tj" + line.repeated(4) << open;
        QTest::newRow("hex string left open among page text")
            << line.repeated(4) + "<00 41 " + QByteArray("6.26562500 0 Td 0 Tj\n").repeated(4) << open;
        QTest::newRow("image data of a known size, shorter, among page text")
            << line.repeated(4) + "BI /W 40 /H 1 /BPC 8 /CS /G ID " + QByteArray(16, 'x') + " EI\n" + line.repeated(2) << open;
        QTest::newRow("operators in an array among page text")
            << line.repeated(4) + "[1 re (a) q <<>> /re]" + line.repeated(4) << none;
        const QByteArray kerned("[(The)-333(exhibit)-334(te)-1(xt)]TJ\n0 -11.955 Td\n");
        QTest::newRow("text in arrays of strings") << kerned.repeated(8) << none;
        QTest::newRow("word of no operator after an array of strings")
            << line.repeated(2) + "[(a) 1 (b) 2 (c) 3 (d)] 1 2 3 BDCx 4 re" + kerned.repeated(2) << missing;
        QTest::newRow("array of strings left open") << kerned.repeated(4) + "[(a) 1 (b) 2 (c" << open;
        QTest::newRow("string with an escaped parenthesis in an array, left open")
            << kerned.repeated(4) + "[(a\\) 1] TJ" + kerned.repeated(2) << open;
    }
    void syntax()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, fault);
        for (int at = 0; at <= content.size(); ++at) {
            for (int step : {0, 1}) {
                // Cut once at `at`, or (step 1) a byte at a time.
                ContentScanner s;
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

    // Content of every kind of token, strung together at random and read in
    // pieces cut at random: wherever the cuts fall, the scan gives what it
    // gives when the content is read whole.
    void piecesReadAsWhole()
    {
        const QList<QByteArray> tokens{
            "q",         "Q",          "1",         "-2.5",       "5.-5",      ".5",       "1q",       "50re",
            "re",        "Td",         "Tj",        "cm",         "w",         "TJ",       "true",     "null",
            "/Name",     "/W",         "(a (b) \\) c)", "(", ")",      "<0041>",   "<",        ">",
            "<<",        ">>",         "[",         "]",          "{",         "%q Q\n",  "\r\n",   " ",
            "BI /W 4 /H 1 /BPC 8 /CS /G ID xEIQ EI ", "BI /W 2 /H 1 /F /AHx ID 00> EI ", "BI /IM true /W 8 /H 2 ID ab\nEI",
            "ID",        "EI",        "BDC",        "\x80\xff",  "#",
            "6.265625 0 Td <0001> Tj\n", "/F7 10 Tf 1 0 0 -1 0 0 Tm\n", "0 0 m 5 5 l S\n", "1.2.3", "5-5",
            "1 2 3 4 re f\n", "q 1 0 0 1 5 5 cm\n", "<00<", "/A/B", "Tj/F1", "/A BMC", "EMC",
            "[(The)-333(exhibit)-334(te)-1(xt)]TJ\n", "0 -11.955 Td\n", "(a<b)", "<41(>", "(x[y)", "(%)", "(\\\\)",
            "[1 [2] 3]", "(a)(b)", "\\", "<>", "(\n)", "a|b",
        };
        QRandomGenerator random(20261214);
        for (int sample = 0; sample < 400; ++sample) {
            QByteArray content;
            const int count = 1 + int(random.bounded(160));
            for (int k = 0; k < count; ++k)
                content += tokens.at(int(random.bounded(tokens.size()))) + (random.bounded(3) ? " " : "");
            ContentScanner whole;
            whole.feed(std::string_view(content.constData(), size_t(content.size())));
            whole.finish();
            // Cut often (pieces too short to be read many bytes at a
            // time), and seldom (long pieces that start anywhere).
            for (int round = 0; round < 6; ++round) {
                QList<int> cuts;
                for (int at = 1; at < content.size(); ++at)
                    if (random.bounded(round < 4 ? round + 2 : 60 * (round - 3)) == 0)
                        cuts.append(at);
                const ContentScanner pieces = scanOf(content, cuts);
                QVERIFY2(pieces.fault() == whole.fault() && pieces.finalDepth() == whole.finalDepth()
                             && pieces.minDepth() == whole.minDepth() && pieces.openSections() == whole.openSections(),
                         content.toPercentEncoding(" /()<>[]{}").constData());
            }
        }
    }

    // A run read on its own after another: its graphic states add to the
    // first's; what the first leaves open makes the whole unsure; otherwise
    // the first fault of the two holds.
    void runsReadApart_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("run");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("finalDepth");
        QTest::addColumn<int>("minDepth");
        QTest::addColumn<int>("sections");
        QTest::newRow("first left open") << QByteArray("q 1 w (open\n") << QByteArray("Q Q 1 w") << int(ContentScanner::Unfinished) << -1 << -1 << 0;
        QTest::newRow("fault in the run") << QByteArray("q q 1 w\n") << QByteArray("Q Q Q q 50 re") << int(ContentScanner::MissingOperands) << 0 << -1 << 0;
        QTest::newRow("fault in the first") << QByteArray("50 re\n") << QByteArray("1 2 3 4 re q") << int(ContentScanner::MissingOperands) << 1 << 0 << 0;
        QTest::newRow("no fault") << QByteArray("1 w\n") << QByteArray("1 2 3 4 re") << int(ContentScanner::None) << 0 << 0 << 0;
        // The run's stray EMCs close what the first leaves open; its own
        // sections add to what stays open.
        QTest::newRow("sections closed by the run") << QByteArray("/A BMC /B BMC /C BMC\n") << QByteArray("EMC EMC /D BMC")
                                                    << int(ContentScanner::None) << 0 << 0 << 2;
        QTest::newRow("stray EMCs in the run") << QByteArray("/A BMC\n") << QByteArray("EMC EMC EMC /D BMC /E BMC")
                                               << int(ContentScanner::None) << 0 << 0 << 2;
    }
    void runsReadApart()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, run);
        ContentScanner whole;
        whole.feed(std::string_view(first.constData(), size_t(first.size())));
        ContentScanner apart;
        apart.feed(std::string_view(run.constData(), size_t(run.size())));
        apart.finish();
        whole.append(apart);
        QTEST(int(whole.fault()), "fault");
        QTEST(whole.finalDepth(), "finalDepth");
        QTEST(whole.minDepth(), "minDepth");
        QTEST(whole.openSections(), "sections");
    }
};

VELLOX_TEST(ContentScanTest)
#include "test_content_scan.moc"

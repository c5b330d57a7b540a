/*
 * Checks the zlib joining code against zlib itself. FlateReader reads a stream and records its
 * block layout. FlateWriter mixes compressed text, spliced blocks, pre-packed text and plain bytes
 * into one stream. JoinedContents builds each page's stream from its own content and its stamp.
 * TextPack stores many similar texts compactly. Every joined result is inflated here with full
 * checking and compared with the plain concatenation it should hold. The file-local helpers make
 * the inputs: fixed compression settings, seeded content text, and a page's stream pulled out
 * through a buffer pipeline.
 */
#include "test_case.h"

#include "pdf/flate_join.h"
#include "pdf/pdf_engine_pipelines.h"

#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>

#include <set>
#include <string>
#include <zlib.h>

namespace {

// Compresses in one deflate call with Z_FINISH into a buffer sized from deflateBound plus a
// margin. Any result short of Z_STREAM_END gives an empty string, which callers check. A negative
// windowBits, as the "raw" reader case passes, gives deflate data with no zlib header or check
// value.
std::string compress(const std::string& data, int level, int strategy, int windowBits = 15)
{
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, windowBits, 8, strategy) != Z_OK)
        return std::string();
    std::string out(deflateBound(&z, uLong(data.size())) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int r = deflate(&z, Z_FINISH);
    // Keeps only the bytes deflate wrote: the buffer's size minus the space left unused.
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return r == Z_STREAM_END ? out : std::string();
}

// The data of a zlib stream, checked as a reader checks it (check value
// included); empty with `ok` false when it is not a valid stream.
std::string inflated(const std::string& zlib, bool& ok)
{
    // `ok` is cleared first, so every early return reports failure.
    z_stream z{};
    ok = false;
    if (inflateInit(&z) != Z_OK)
        return std::string();
    std::string out;
    char buf[16384];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zlib.data()));
    z.avail_in = uInt(zlib.size());
    int r = Z_OK;
    // Inflates in 16 KB pieces until inflate returns anything but Z_OK. That is Z_STREAM_END at
    // the end of the stream, or an error code on damaged or truncated input.
    while (r == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        r = inflate(&z, Z_NO_FLUSH);
        out.append(buf, sizeof buf - z.avail_out);
    }
    // Input left over after the end also fails. This is stricter than FlateReader, which the
    // "trailing" case expects to accept bytes after the check value.
    ok = r == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    return out;
}

// Varied text, like page content: operators and numbers.
std::string contentText(size_t size, quint32 seed)
{
    std::string s;
    while (s.size() < size) {
        // A linear congruential step, so one seed always gives the same text. Each piece is two
        // numbers (under 1000 and under 800) then " m" or " l S", chosen by the low bit.
        seed = seed * 1103515245u + 12345u;
        s += std::to_string(seed % 1000) + " " + std::to_string((seed >> 10) % 800) + (seed & 1 ? " m\n" : " l S\n");
    }
    // Cuts the last piece so the length is exact. For example, size 1 leaves a single digit.
    s.resize(size);
    return s;
}

// The stream `joined` makes for the page content `og`, as written.
std::string joinedStream(pdf_internal::JoinedContents& joined, QPDFObjGen og)
{
    // The stream arrives compressed, as it would be written to the file, so callers inflate it
    // themselves.
    Pl_Buffer buffer("joined");
    joined.provideStreamData(og, &buffer);
    const std::shared_ptr<Buffer> data = buffer.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
}

FlateReader::Result readAll(FlateReader& reader, const std::string& zlib, std::string& data, FlateLayout& layout)
{
    // Cleared because the callback only appends the bytes the reader passes to it.
    data.clear();
    return reader.read(
        reinterpret_cast<const unsigned char*>(zlib.data()), zlib.size(),
        [&](const unsigned char* d, size_t n) { data.append(reinterpret_cast<const char*>(d), n); }, layout);
}

}  // namespace

// Each private slot is a QtTest case. A slot's `_data` twin supplies the rows it runs on.
class FlateJoinTest : public PlainTestCase
{
    Q_OBJECT
private slots:
    // A compressed stream copied between new text gives exactly the joined
    // data with a right check value, whatever compressor made it and wherever
    // its last block ends within a byte.
    void joinsCompressedData()
    {
        // One reader and one deflater serve every combination below, so any state left behind by
        // one read or write would spoil a later case.
        FlateReader reader;
        z_stream deflater{};
        QVERIFY(initSmallDeflater(deflater));
        // Collects the bit position where each stream's last block ends. The eight distinct values
        // required at the end show that every position within a byte was spliced.
        std::set<int> spareBits;
        const std::string before = "q\nq\n";
        const std::string after = "\nQ\nQ\nBT /F1 12 Tf (stamp) Tj ET\n";
        for (int level : {0, 1, 6, 9}) {
            for (int strategy : {Z_DEFAULT_STRATEGY, Z_FIXED, Z_HUFFMAN_ONLY}) {
                for (size_t size : {size_t(1), size_t(300), size_t(120000)}) {
                    // For size 300, twelve extra lengths shift where the final block ends. The
                    // other sizes take only two.
                    for (int extra = 0; extra < (size == 300 ? 12 : 2); ++extra) {
                        // Seeding with the length gives each case its own text.
                        const std::string original = contentText(size + size_t(extra), quint32(size + extra));
                        const std::string z = compress(original, level, strategy);
                        QVERIFY(!z.empty());
                        std::string data;
                        FlateLayout layout;
                        QCOMPARE(readAll(reader, z, data, layout), FlateReader::Complete);
                        QVERIFY(data == original);
                        spareBits.insert(layout.spareBits);
                        // Each stream is spliced both after text and first, with nothing before
                        // it.
                        for (const std::string& lead : {before, std::string()}) {
                            std::string joined;
                            FlateWriter w(deflater, [&](const unsigned char* d, size_t n) {
                                joined.append(reinterpret_cast<const char*>(d), n);
                            });
                            w.text(lead);
                            w.splice(reinterpret_cast<const unsigned char*>(z.data()), layout);
                            w.text(after);
                            // The writer can only complete the stream here, so a false return
                            // fails the case before any inflating.
                            QVERIFY(w.finish());
                            bool ok = false;
                            const std::string back = inflated(joined, ok);
                            QVERIFY2(ok, qPrintable(QString("level %1 strategy %2 size %3").arg(level).arg(strategy).arg(original.size())));
                            QVERIFY(back == lead + original + after);
                            // The blocks are copied, not made again.
                            QVERIFY(joined.size() <= z.size() + 64);
                        }
                    }
                }
            }
        }
        deflateEnd(&deflater);
        QCOMPARE(spareBits.size(), size_t(8));
    }

    // Parts written in any order (compressed text, copied blocks of a
    // stream, a text compressed beforehand, bytes as they are) give exactly
    // the joined data with a right check value.
    void joinsPartsOfEveryKind()
    {
        z_stream deflater{};
        QVERIFY(initSmallDeflater(deflater));
        FlateReader reader;
        const std::string content = contentText(5000, 7);
        const std::string z = compress(content, 6, Z_DEFAULT_STRATEGY);
        std::string data;
        FlateLayout layout;
        QCOMPARE(readAll(reader, z, data, layout), FlateReader::Complete);
        PackedText shared;
        const std::string sharedText = contentText(3000, 11);
        // Packs the shared text once, beforehand, and checks it shrank to under half its size.
        QVERIFY(packText(deflater, sharedText, shared));
        QVERIFY(shared.deflated.size() < sharedText.size() / 2);
        PackedText empty;
        // An empty packed text ('e') must join as nothing, adding no data.
        QVERIFY(packText(deflater, std::string(), empty));
        // 70000 bytes is more than one stored block's 65535-byte limit.
        const std::string bigPlain = contentText(70000, 3);  // more than one stored block holds
        // 'c': compressed, 's': spliced, 'p': packed, 'e': packed empty, 'b': bytes as they are, 'B': many of them.
        for (const char* order : {"bsp", "cspb", "pcbs", "spec", "bbpp", "csB", "", "e", "b", "p"}) {
            // The empty order checks that a writer given nothing still finishes a valid stream
            // whose data is empty.
            std::string joined;
            std::string expected;
            FlateWriter w(deflater, [&](const unsigned char* d, size_t n) { joined.append(reinterpret_cast<const char*>(d), n); });
            for (const char* k = order; *k; ++k) {
                switch (*k) {
                case 'c': w.text("q\n1 0 0 1 5 5 cm\n"); expected += "q\n1 0 0 1 5 5 cm\n"; break;
                case 's': w.splice(reinterpret_cast<const unsigned char*>(z.data()), layout); expected += content; break;
                case 'p': w.packed(shared); expected += sharedText; break;
                case 'e': w.packed(empty); break;
                case 'b': w.plain("BT (12) Tj ET\n"); expected += "BT (12) Tj ET\n"; break;
                case 'B': w.plain(bigPlain); expected += bigPlain; break;
                }
            }
            QVERIFY(w.finish());
            bool ok = false;
            const std::string back = inflated(joined, ok);
            QVERIFY2(ok, order);
            QVERIFY2(back == expected, order);
        }
        deflateEnd(&deflater);
    }

    // Page contents joined with stamps that differ from page to page in a
    // few bytes, in many, or not at all: each page's stream holds its own
    // content, then its own stamp, whole.
    void joinsStampsThatDiffer()
    {
        QPDF pdf;
        pdf.emptyPDF();
        // The QPDF above owns the source streams each page points to.
        pdf_internal::JoinedContents joined(nullptr);
        const std::string rim = contentText(4000, 5);
        const std::string head = "\nQ\nq 0 0 1 rg 10 10 m 20 20 l S\n";
        QList<std::pair<QPDFObjGen, std::string>> pages;
        // Forty pages, so the odd stamps below sit among many alike ones.
        for (int i = 1; i <= 40; ++i) {
            std::string stamp = head + "BT (" + std::to_string(i) + ") Tj ET\n" + rim;
            if (i == 3)
                stamp = head + rim;          // the first one's start and end only
            if (i == 5)
                stamp = contentText(4000, 9); // unlike the others
            if (i == 7)
                stamp = head + "BT (1) Tj ET\n" + rim;  // the first one again
            if (i == 9)
                stamp = "BT (9) Tj ET\n";    // short
            if (i == 11)
                stamp.clear();
            QPDFObjectHandle source = QPDFObjectHandle::newStream(&pdf, "1 0 0 1 0 0 cm (page " + std::to_string(i) + ") Tj\n");
            pdf_internal::JoinedContents::Page page;
            page.source = source;
            // Gives one to three saved states: 1 + i % 3 is 2 for page 1, 3 for page 2 and 1 for
            // page 3. The expected text starts with that many "q".
            page.opened = uint32_t(1 + i % 3);
            // Object numbers 101 to 140, generation 0, key each page's joined stream.
            QPDFObjGen og(100 + i, 0);
            QVERIFY(joined.add(og, page, stamp));
            std::string expected;
            for (uint32_t k = 0; k < page.opened; ++k)
                expected += "q\n";
            expected += "1 0 0 1 0 0 cm (page " + std::to_string(i) + ") Tj\n" + stamp;
            pages.append({og, expected});
        }
        // Pages are read back only after all forty are added, so a later add that disturbed an
        // earlier page's stream would show.
        for (const auto& [og, expected] : pages) {
            bool ok = false;
            const std::string back = inflated(joinedStream(joined, og), ok);
            QVERIFY(ok);
            QVERIFY2(back == expected, qPrintable(QString::number(og.getObj())));
        }
    }

    // Stamps of many lines, as a run draws them: each page's differs from
    // the first page's in some lines, or in its lines themselves, or pages
    // of two kinds take turns. Every page's stream holds its own content
    // and its own stamp, whole; where the pages share most lines with an
    // earlier one, those are copied compressed (a stream far smaller than
    // the stamp), not as they are.
    void joinsStampsByLines_data()
    {
        QTest::addColumn<QString>("kind");
        // `compact` marks rows where most lines repeat an earlier page's, and the stream must then
        // be under half the stamp's size.
        QTest::addColumn<bool>("compact");
        QTest::newRow("the number in two lines") << "number" << true;
        QTest::newRow("a number of more digits, a line moved to centre it") << "digits" << true;
        QTest::newRow("a line more on some pages") << "extra" << true;
        QTest::newRow("every line differs") << "all" << false;
        QTest::newRow("pages of two kinds in turn") << "turns" << true;
        QTest::newRow("every page of a kind of its own") << "own" << false;
        QTest::newRow("the last line without its newline") << "unended" << true;
        QTest::newRow("stamps shorter than the first") << "shorter" << false;
        QTest::newRow("the first stamp empty") << "emptyfirst" << false;
    }
    void joinsStampsByLines()
    {
        QFETCH(QString, kind);
        QFETCH(bool, compact);
        const auto stampOf = [&](int i) {
            const std::string rim = contentText(3000, kind == "own" ? quint32(i) : 5u);
            const std::string n = std::to_string(i);
            // Centres the number by its digit count: page 7 gives "297 100 Td", page 12 gives "294
            // 100 Td".
            std::string centre = std::to_string(300 - 3 * int(n.size())) + " 100 Td\n";
            if (kind != "digits")
                centre = "300 100 Td\n";
            std::string s = "Q\nq\n1 0 0 RG\nBT /VxF1 20 Tf\n" + centre + "(" + n + ") Tj\nET\n" + rim +
                            "BT /VxF1 10 Tf 262.5 54 Td (Piece " + n + " / 40) Tj ET\n" + rim.substr(0, 900) + "Q\n";
            // Every third page gets one line more, just after the first "ET".
            if (kind == "extra" && i % 3 == 0)
                s.insert(s.find("ET\n") + 3, "0 0 1 rg\n");
            // Turning spaces into tabs changes every line. Under "all", no page after the first
            // shares a line with page 1. Under "turns", even pages match only earlier even pages.
            if ((kind == "all" && i > 1) || (kind == "turns" && i % 2 == 0)) {
                for (char& c : s)
                    if (c == ' ')
                        c = '\t';
            }
            if (kind == "unended")
                s.pop_back();
            // Page 2 keeps a third of its stamp, page 3 all of it, and page 4 half.
            if (kind == "shorter" && i > 1)
                s.resize(s.size() / (1 + i % 3));
            if (kind == "emptyfirst" && i == 1)
                s.clear();
            return s;
        };
        QPDF pdf;
        pdf.emptyPDF();
        pdf_internal::JoinedContents joined(nullptr);
        QList<std::pair<QPDFObjGen, std::string>> pages;
        for (int i = 1; i <= 40; ++i) {
            const std::string stamp = stampOf(i);
            const std::string own = "1 0 0 1 0 0 cm (page " + std::to_string(i) + ") Tj\n";
            pdf_internal::JoinedContents::Page page;
            page.source = QPDFObjectHandle::newStream(&pdf, own);
            // One saved state, so the expected stream begins with a single "q".
            page.opened = 1;
            const QPDFObjGen og(100 + i, 0);
            QVERIFY(joined.add(og, page, stamp));
            pages.append({og, "q\n" + own + stamp});
        }
        for (const auto& [og, expected] : pages) {
            const std::string stream = joinedStream(joined, og);
            bool ok = false;
            const std::string back = inflated(stream, ok);
            QVERIFY(ok);
            QVERIFY2(back == expected, qPrintable(QString::number(og.getObj())));
            // The stream must be under half the size of the text it inflates to.
            if (compact)
                QVERIFY2(stream.size() * 2 < expected.size(),
                         qPrintable(QString("page %1: %2 bytes for %3").arg(og.getObj() - 100).arg(stream.size()).arg(expected.size())));
        }
    }

    // What the reader accepts for joining, and what it still reads.
    void readerResults_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("dataRead");
        QTest::newRow("whole") << "whole" << int(FlateReader::Complete) << true;
        QTest::newRow("no check value") << "nocheck" << int(FlateReader::Complete) << true;
        QTest::newRow("bytes after the check value") << "trailing" << int(FlateReader::Complete) << true;
        QTest::newRow("wrong check value") << "badcheck" << int(FlateReader::Bad) << true;
        QTest::newRow("cut short") << "truncated" << int(FlateReader::Partial) << false;
        QTest::newRow("preset dictionary") << "dictionary" << int(FlateReader::Bad) << false;
        QTest::newRow("deflate data without zlib header") << "raw" << int(FlateReader::Bad) << false;
        QTest::newRow("not compressed") << "plain" << int(FlateReader::Bad) << false;
    }
    void readerResults()
    {
        QFETCH(QString, kind);
        QFETCH(int, result);
        QFETCH(bool, dataRead);
        const std::string original = contentText(50000, 7);
        std::string z = compress(original, 6, Z_DEFAULT_STRATEGY);
        // Drops the 4-byte check value that closes a zlib stream.
        if (kind == "nocheck")
            z.resize(z.size() - 4);
        else if (kind == "trailing")
            z += "\r\n\r\n";
        else if (kind == "badcheck")
            z.back() = char(z.back() ^ 0x55);
        else if (kind == "truncated")
            z.resize(z.size() / 2);
        else if (kind == "raw")
            z = compress(original, 6, Z_DEFAULT_STRATEGY, -15);
        else if (kind == "plain")
            z = original;
        else if (kind == "dictionary") {
            // A preset dictionary is flagged in the zlib header. The reader must refuse it as Bad,
            // since it lacks the dictionary.
            z_stream d{};
            QCOMPARE(deflateInit(&d, 6), Z_OK);
            QCOMPARE(deflateSetDictionary(&d, reinterpret_cast<const Bytef*>("0 0 m\n"), 6), Z_OK);
            z.assign(deflateBound(&d, uLong(original.size())) + 64, '\0');
            d.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(original.data()));
            d.avail_in = uInt(original.size());
            d.next_out = reinterpret_cast<Bytef*>(z.data());
            d.avail_out = uInt(z.size());
            QCOMPARE(deflate(&d, Z_FINISH), Z_STREAM_END);
            z.resize(z.size() - d.avail_out);
            deflateEnd(&d);
        }
        FlateReader reader;
        std::string data;
        FlateLayout layout;
        QCOMPARE(int(readAll(reader, z, data, layout)), result);
        if (dataRead)
            QVERIFY(data == original);
        // Whatever a cut-short stream yields must match the original from its start.
        if (kind == "truncated") {
            QVERIFY(!data.empty());
            QVERIFY(original.compare(0, data.size(), data) == 0);
        }
    }

    // Many similar short texts are kept in a fraction of their size and read
    // back unchanged; a different one too.
    void textPack()
    {
        // 200 texts that share a long common part; text 150 stands apart.
        TextPack pack;
        QList<TextPack::Ref> refs;
        QList<std::string> texts;
        size_t total = 0;
        for (int i = 1; i <= 200; ++i) {
            std::string t = "q\n1 0 0 1 0 0 cm\n0.784 0 0 RG\nBT /VxF1 10 Tf <0031> Tj ET\n% Pièce n° " +
                            std::to_string(i) + "\n" + contentText(400, 99);
            if (i == 150)
                t = contentText(3000, 5);  // unlike the others
            TextPack::Ref r;
            QVERIFY(pack.add(t, r));
            refs << r;
            texts << t;
            total += t.size();
        }
        // The pack must hold all 200 texts in under a fifth of their combined size.
        QVERIFY2(pack.bytes() * 5 < total, qPrintable(QString("%1 of %2").arg(pack.bytes()).arg(total)));
        for (int i = 0; i < refs.size(); ++i) {
            std::string back;
            QVERIFY(pack.get(refs[i], back));
            QVERIFY(back == texts[i]);
        }
        // A reference whose length is one byte too long must be refused rather than read.
        TextPack::Ref broken = refs[3];
        broken.length += 1;
        std::string back;
        QVERIFY(!pack.get(broken, back));
    }
};

VELLOX_TEST(FlateJoinTest)
#include "test_flate_join.moc"

#include "pdf/pdf_engine_pipelines.h"

#include <QtGlobal>
#include <algorithm>
#include <climits>
#include <cstring>
#include <cerrno>
#include <stdexcept>
#include <string_view>
#include <unistd.h>

namespace pdf_internal {

namespace {

// Scans a page's decoded content.
class ScanPipeline : public Pipeline
{
public:
    ScanPipeline() : Pipeline("content scan", nullptr) {}
    void write(unsigned char const* data, size_t len) override { scanner.feed(data, len); }
    void finish() override { scanner.finish(); }
    ContentScanner scanner;
};

// Feeds the decoded content of one stream to `scanner`.
void scanStream(QPDFObjectHandle s, ContentScanner& scanner, FlateReader& reader, ContentScan* scan)
{
    QPDFObjectHandle dict = s.getDict();
    QPDFObjectHandle filter = dict.getKey("/Filter");
    if (filter.isArray() && filter.getArrayNItems() == 1)
        filter = filter.getArrayItem(0);
    QPDFObjectHandle parms = dict.getKey("/DecodeParms");
    const bool plainFlate = filter.isNameAndEquals("/FlateDecode") &&
                            (parms.isNull() || (parms.isArray() && parms.getArrayNItems() == 0) ||
                             (parms.isDictionary() && !parms.hasKey("/Predictor")));
    bool done = false;
    if (plainFlate) {
        std::shared_ptr<Buffer> raw = s.getRawStreamData();
        if (raw) {
            ContentScanner trial = scanner;
            FlateLayout layout;
            const FlateReader::Result r = reader.read(
                raw->getBuffer(), raw->getSize(), [&](const unsigned char* d, size_t n) { trial.feed(d, n); }, layout);
            if (r != FlateReader::Bad) {
                scanner = trial;
                done = true;
                if (scan && r == FlateReader::Complete) {
                    scan->joinable = true;
                    scan->flate = true;
                    scan->layout = layout;
                    scan->raw = raw;
                }
            }
        }
    } else if (filter.isNull()) {
        std::shared_ptr<Buffer> raw = s.getRawStreamData();
        if (raw)
            scanner.feed(raw->getBuffer(), raw->getSize());
        done = true;
        if (scan) {
            scan->joinable = raw != nullptr;
            scan->raw = raw;
        }
    }
    if (!done) {
        ScanPipeline other;
        // Data that cannot be decoded to its end: QPDF passes on what comes
        // before the fault, while a reader decodes on as it can and may draw
        // what follows into what it makes of it.
        if (!s.pipeStreamData(&other, 0, qpdf_dl_all))
            throw std::runtime_error("the content cannot be decoded");
        // Only the counts matter: add them as a separate run.
        other.scanner.finish();
        scanner.feed("\n");
        scanner.append(other.scanner);
    }
    scanner.feed(" ");
}

}  // namespace

void scanContents(const std::vector<QPDFObjectHandle>& contents, ContentScanner& scanner, FlateReader& reader,
                  ContentScan& scan)
{
    scan = ContentScan();
    for (const QPDFObjectHandle& s : contents)
        scanStream(s, scanner, reader, contents.size() == 1 ? &scan : nullptr);
    scanner.finish();
    scan.fault = scanner.fault();
}

std::string SourceFile::tokenAt(int64_t offset, bool number) const
{
    std::string bytes;
    if (!readUpTo(offset, 64, bytes))
        return std::string();
    const size_t start = bytes.find_first_not_of(std::string_view(" \t\r\n\f\0", 6));
    if (start == std::string::npos
        || (number && std::string_view("+-.0123456789").find(bytes[start]) == std::string_view::npos))
        return std::string();
    const size_t end = bytes.find_first_of(std::string_view(" \t\r\n\f\0()<>[]{}/%", 16), start);
    return bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string streamHead(QPDFObjectHandle stream, size_t size)
{
    QPDFObjectHandle dict = stream.getDict();
    QPDFObjectHandle filter = dict.getKey("/Filter");
    if (filter.isArray() && filter.getArrayNItems() == 1)
        filter = filter.getArrayItem(0);
    const bool plain = filter.isNull() || (filter.isArray() && filter.getArrayNItems() == 0);
    const bool flate = filter.isNameAndEquals("/FlateDecode") && dict.getKey("/DecodeParms").isNull();
    if (plain || flate) {
        std::shared_ptr<Buffer> raw = stream.getRawStreamData();
        if (!raw)
            return std::string();
        if (plain)
            return std::string(reinterpret_cast<const char*>(raw->getBuffer()), std::min(raw->getSize(), size));
        std::string head(size, '\0');
        z_stream z{};
        if (inflateInit(&z) != Z_OK)
            return std::string();
        z.next_in = const_cast<Bytef*>(raw->getBuffer());
        z.avail_in = uInt(std::min<size_t>(raw->getSize(), UINT_MAX));
        z.next_out = reinterpret_cast<Bytef*>(head.data());
        z.avail_out = uInt(size);
        while (z.avail_out > 0 && inflate(&z, Z_NO_FLUSH) == Z_OK) {
        }
        head.resize(size - z.avail_out);
        inflateEnd(&z);
        return head;
    }
    // Other filters: decoded whole, but only the start is kept.
    class HeadPipeline : public Pipeline
    {
    public:
        explicit HeadPipeline(size_t size) : Pipeline("stream start", nullptr), m_size(size) {}
        void write(unsigned char const* data, size_t len) override
        {
            head.append(reinterpret_cast<const char*>(data), std::min(len, m_size - head.size()));
        }
        void finish() override {}
        std::string head;

    private:
        size_t m_size;
    } pipeline(size);
    stream.pipeStreamData(&pipeline, 0, qpdf_dl_generalized, true, false);
    return pipeline.head;
}

int64_t headerStart(int fd)
{
    // As the PDF library finds it: the first "%PDF-" that starts in the
    // first 1,024 bytes and is followed by a version ("1.7").
    static constexpr size_t kSearched = 1024;
    char head[kSearched + 32];
    size_t size = 0;
    while (size < sizeof head) {
        const ssize_t n = ::pread(fd, head + size, sizeof head - size, off_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        size += size_t(n);
    }
    const std::string_view text(head, size);
    const auto digits = [&text](size_t i) {
        const size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i - from;
    };
    for (size_t at = text.find("%PDF-"); at != std::string_view::npos && at < kSearched;
         at = text.find("%PDF-", at + 1)) {
        const size_t major = digits(at + 5);
        const size_t dot = at + 5 + major;
        if (major > 0 && dot < text.size() && text[dot] == '.' && digits(dot + 1) > 0)
            return int64_t(at);
    }
    return 0;
}

const char* const kSourceChanged =
    QT_TRANSLATE_NOOP("Engine", "the source file changed while the document was written");

JoinedContents::JoinedContents(std::shared_ptr<SourceFile> file) : StreamDataProvider(false), m_file(std::move(file))
{
    m_deflaterOk = initSmallDeflater(m_deflater);
}
JoinedContents::~JoinedContents()
{
    if (m_deflaterOk)
        deflateEnd(&m_deflater);
}

namespace {

// Where each line of `text` starts (a line ends after its newline), then the
// text's size.
void lineStarts(std::string_view text, std::vector<uint32_t>& starts)
{
    starts.clear();
    for (size_t at = 0; at < text.size();) {
        starts.push_back(uint32_t(at));
        const void* nl = std::memchr(text.data() + at, '\n', text.size() - at);
        at = nl ? size_t(static_cast<const char*>(nl) - text.data()) + 1 : text.size();
    }
    starts.push_back(uint32_t(text.size()));
}

// Own bytes of a page up to this size are kept as they are; more are packed.
constexpr size_t kMostOwnKept = 256;
// A page's stamp that differs from the others in more bytes than this is
// one later pages are kept against, up to kMostLikes of them.
constexpr size_t kMostOwnLike = 128;
constexpr size_t kMostLikes = 16;
// The other such stamps a page's stamp is held against, at most, when it
// differs much from the last page's.
constexpr size_t kMostTries = 4;
// Pages in a row unlike every kept stamp, when no more can be kept, after
// which the search for a like one stops until a page is like the last one.
constexpr size_t kMostMisses = 8;
// Changes a page's stamp keeps before they are taken as one.
constexpr size_t kMostChanges = 16;
// Runs of a kept stamp shorter than this are copied as they are:
// compressing them on their own gains nothing.
constexpr size_t kLeastPacked = 64;
// Runs of kept stamps compressed once for all pages, at most.
constexpr size_t kMostPacked = 64;
// Bytes written as they are, at most, where compressing them costs more
// than it saves.
constexpr size_t kMostPlain = 256;

}  // namespace

void JoinedContents::diff(const Like& like, std::string_view stamp, std::string& own)
{
    const std::string_view first(like.text);
    const std::vector<uint32_t>& fl = like.lines;
    thread_local std::vector<uint32_t> sl;
    lineStarts(stamp, sl);
    const size_t n1 = fl.size() - 1;
    const size_t n2 = sl.size() - 1;
    const auto firstLine = [&](size_t i) { return first.substr(fl[i], fl[i + 1] - fl[i]); };
    const auto stampLine = [&](size_t i) { return stamp.substr(sl[i], sl[i + 1] - sl[i]); };
    const size_t begin = m_changes.size();
    size_t stampFrom = 0;  // where the own bytes of the first change start in `stamp`
    size_t stampTo = 0;    // and where those of the last one end
    const auto change = [&](size_t from, size_t to, size_t stampAt, size_t length) {
        if (m_changes.size() == begin)
            stampFrom = stampAt;
        stampTo = stampAt + length;
        if (m_changes.size() > begin && m_changes.back().to == from) {
            m_changes.back().to = uint32_t(to);
            m_changes.back().length += uint32_t(length);
        } else {
            m_changes.push_back({uint32_t(from), uint32_t(to), uint32_t(length)});
        }
        own.append(stamp.substr(stampAt, length));
    };
    if (n1 == n2) {
        // The same lines: each line that differs keeps the bytes it shares
        // at its start and at its end with the kept stamp's.
        for (size_t i = 0; i < n1; ++i) {
            const std::string_view a = firstLine(i);
            const std::string_view b = stampLine(i);
            if (a == b)
                continue;
            const size_t most = std::min(a.size(), b.size());
            size_t start = 0;
            while (start < most && a[start] == b[start])
                ++start;
            size_t end = 0;
            while (end < most - start && a[a.size() - 1 - end] == b[b.size() - 1 - end])
                ++end;
            change(fl[i] + start, fl[i + 1] - end, sl[i] + start, b.size() - start - end);
        }
    } else {
        // Other lines: those between the lines both start and end with.
        const size_t most = std::min(n1, n2);
        size_t start = 0;
        while (start < most && firstLine(start) == stampLine(start))
            ++start;
        size_t end = 0;
        while (end < most - start && firstLine(n1 - 1 - end) == stampLine(n2 - 1 - end))
            ++end;
        change(fl[start], fl[n1 - end], sl[start], sl[n2 - end] - sl[start]);
    }
    if (m_changes.size() - begin > kMostChanges) {
        // Many: one change, from the first to the last.
        const Change whole{m_changes[begin].from, m_changes.back().to, uint32_t(stampTo - stampFrom)};
        m_changes.resize(begin);
        m_changes.push_back(whole);
        own.assign(stamp.substr(stampFrom, stampTo - stampFrom));
    }
}

bool JoinedContents::add(QPDFObjGen og, Page page, std::string_view stamp)
{
    if (!m_deflaterOk || stamp.size() > (1u << 30))
        return false;
    page.firstChange = uint32_t(m_changes.size());
    std::string own;
    if (!m_likes.empty()) {
        // Against the stamp the last page was kept against, or, when that
        // one differs much, against the one of a few others, the latest
        // first, that differs least.
        diff(m_likes[m_lastLike], stamp, own);
        size_t best = m_lastLike;
        // (Where the pages each differ from all the kept ones, as when no
        // two pages have the same size, the search is given up.)
        if (own.size() > kMostOwnLike && m_misses < kMostMisses) {
            std::string other;
            size_t tries = 0;
            for (size_t i = m_likes.size(); i-- > 0 && own.size() > kMostOwnLike && tries < kMostTries;) {
                if (i == m_lastLike)
                    continue;
                ++tries;
                const size_t mark = m_changes.size();
                other.clear();
                diff(m_likes[i], stamp, other);
                if (other.size() < own.size()) {
                    m_changes.erase(m_changes.begin() + page.firstChange, m_changes.begin() + mark);
                    own.swap(other);
                    best = i;
                } else {
                    m_changes.resize(mark);
                }
            }
        }
        m_lastLike = best;
        if (own.size() <= kMostOwnLike)
            m_misses = 0;
        else if (m_likes.size() >= kMostLikes)
            ++m_misses;
    }
    if (m_likes.empty() || (own.size() > kMostOwnLike && m_likes.size() < kMostLikes)) {
        // A stamp unlike the others: later pages are kept against it.
        m_changes.resize(page.firstChange);
        own.clear();
        Like like{std::string(stamp), {}};
        lineStarts(like.text, like.lines);
        m_likes.push_back(std::move(like));
        m_lastLike = m_likes.size() - 1;
    }
    page.like = uint32_t(m_lastLike);
    page.changes = uint32_t(m_changes.size() - page.firstChange);
    page.ownPacked = own.size() > kMostOwnKept;
    if (page.ownPacked) {
        if (!m_stamps.add(own, page.own)) {
            m_changes.resize(page.firstChange);
            return false;
        }
    } else {
        page.ownAt = m_own.size();
        m_own += own;
    }
    m_pages[og] = std::move(page);
    return true;
}

const PackedText* JoinedContents::packedRange(size_t like, size_t from, size_t to)
{
    const auto key = std::make_tuple(like, from, to);
    if (const auto it = m_packed.find(key); it != m_packed.end())
        return &it->second;
    if (m_packed.size() >= kMostPacked)
        return nullptr;
    PackedText packed;
    if (!packText(m_deflater, std::string_view(m_likes[like].text).substr(from, to - from), packed))
        return nullptr;
    return &m_packed.emplace(key, std::move(packed)).first->second;
}

void JoinedContents::provideStreamData(QPDFObjGen const& og, Pipeline* pipeline)
{
    const auto it = m_pages.find(og);
    if (it == m_pages.end())
        throw std::logic_error("no content recorded for a page");
    const Page& p = it->second;
    // The source first: it may be joined content itself, made with the
    // same compressor.
    std::string stored;
    const unsigned char* data = nullptr;
    size_t size = 0;
    std::shared_ptr<Buffer> raw;
    if (p.fileOffset >= 0) {
        if (!m_file || !m_file->read(p.fileOffset, p.storedSize, stored) ||
            crc32(0, reinterpret_cast<const Bytef*>(stored.data()), uInt(stored.size())) != p.crc)
            throw std::runtime_error(kSourceChanged);
        data = reinterpret_cast<const unsigned char*>(stored.data());
        size = stored.size();
    } else {
        QPDFObjectHandle source = p.source;
        raw = source.getRawStreamData();
        if (!raw)
            throw std::runtime_error(QT_TRANSLATE_NOOP("Engine", "the content of a page cannot be read"));
        data = raw->getBuffer();
        size = raw->getSize();
    }
    if (p.flate && (size != p.layout.size || !(data[p.layout.finalByte] & p.layout.finalMask)))
        throw std::runtime_error(
            QT_TRANSLATE_NOOP("Engine", "the content of a page changed while the document was written"));

    // The stamp: the one it is kept against, with the page's changes. What
    // it keeps of that one is copied compressed; the rest, a few bytes here
    // and there, is gathered and copied as it is (compressing a short text
    // costs as much as a long one), or compressed when long.
    const char* const readBack = QT_TRANSLATE_NOOP("Engine", "the stamp of a page could not be read back");
    std::string ownPacked;
    std::string_view own;
    if (p.ownPacked) {
        if (!m_stamps.get(p.own, ownPacked))
            throw std::runtime_error(readBack);
        own = ownPacked;
    } else {
        own = std::string_view(m_own).substr(std::min(p.ownAt, m_own.size()));
    }
    if (size_t(p.firstChange) + p.changes > m_changes.size() || (p.changes && p.like >= m_likes.size()))
        throw std::runtime_error(readBack);
    struct Piece
    {
        const PackedText* packed = nullptr;  // or the bytes [from, to) of `gathered`
        size_t from = 0;
        size_t to = 0;
    };
    std::vector<Piece> pieces;
    std::string gathered;
    const std::string_view first = p.like < m_likes.size() ? std::string_view(m_likes[p.like].text) : std::string_view();
    const auto put = [&](std::string_view bytes) {
        if (bytes.empty())
            return;
        if (pieces.empty() || pieces.back().packed)
            pieces.push_back({nullptr, gathered.size(), gathered.size()});
        gathered += bytes;
        pieces.back().to = gathered.size();
    };
    // The bytes [from, to) of the stamp it is kept against.
    const auto keep = [&](size_t from, size_t to) {
        const PackedText* packed = to - from >= kLeastPacked ? packedRange(p.like, from, to) : nullptr;
        if (packed)
            pieces.push_back({packed, 0, 0});
        else
            put(first.substr(from, to - from));
    };
    size_t at = 0;
    size_t ownAt = 0;
    for (size_t i = p.firstChange; i < size_t(p.firstChange) + p.changes; ++i) {
        const Change& c = m_changes[i];
        if (c.from < at || c.to < c.from || c.to > first.size() || c.length > own.size() - ownAt)
            throw std::runtime_error(readBack);
        keep(at, c.from);
        put(own.substr(ownAt, c.length));
        ownAt += c.length;
        at = c.to;
    }
    keep(at, first.size());

    FlateWriter w(m_deflater, [pipeline](const unsigned char* d, size_t n) { pipeline->write(d, n); });
    std::string opened;
    for (uint32_t i = 0; i < p.opened; ++i)
        opened += "q\n";
    w.plain(opened);
    if (p.flate)
        w.splice(data, p.layout);
    else
        w.text(data, size);
    for (const Piece& piece : pieces) {
        if (piece.packed) {
            w.packed(*piece.packed);
            continue;
        }
        const std::string_view bytes = std::string_view(gathered).substr(piece.from, piece.to - piece.from);
        if (bytes.size() < kMostPlain)
            w.plain(bytes);
        else
            w.text(bytes);
    }
    if (!w.finish())
        throw std::runtime_error(QT_TRANSLATE_NOOP("Engine", "the content of a page could not be compressed"));
    pipeline->finish();
}

}  // namespace pdf_internal

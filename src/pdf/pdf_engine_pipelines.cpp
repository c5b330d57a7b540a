#include "pdf/pdf_engine_pipelines.h"

#include <QtGlobal>
#include <algorithm>
#include <climits>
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

bool JoinedContents::add(QPDFObjGen og, Page page, std::string_view stamp)
{
    if (m_pages.empty() && m_first.empty())
        m_first.assign(stamp);
    const std::string_view first(m_first);
    const size_t most = std::min(first.size(), stamp.size());
    size_t start = 0;
    while (start < most && stamp[start] == first[start])
        ++start;
    size_t end = 0;
    while (end < most - start && stamp[stamp.size() - 1 - end] == first[first.size() - 1 - end])
        ++end;
    page.sameStart = uint32_t(start);
    page.sameEnd = uint32_t(end);
    if (!m_deflaterOk || stamp.size() > (1u << 30) || !m_stamps.add(stamp.substr(start, stamp.size() - start - end), page.stamp))
        return false;
    m_pages[og] = std::move(page);
    return true;
}

// The start and the end of the first stamp that the pages share, compressed
// once. Pages that share less than half of it are left out, so that a few
// pages of another kind (another size, say) do not make it short for all.
void JoinedContents::packShared()
{
    m_packed = true;
    size_t start = m_first.size();
    size_t end = m_first.size();
    for (const auto& [og, p] : m_pages) {
        const size_t same = size_t(p.sameStart) + p.sameEnd;
        if (same < m_first.size() / 2 || same == m_first.size())
            continue;  // unlike it, or the same stamp (shares any start and end)
        start = std::min<size_t>(start, p.sameStart);
        end = std::min<size_t>(end, p.sameEnd);
    }
    if (start + end > m_first.size()) {
        start = m_first.size();  // only stamps like the first one: all of it is shared
        end = 0;
    }
    const std::string_view first(m_first);
    if (!packText(m_deflater, first.substr(0, start), m_start) ||
        !packText(m_deflater, first.substr(first.size() - end), m_end))
        m_start = m_end = PackedText();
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
    std::string differs;
    if (!m_stamps.get(p.stamp, differs) || size_t(p.sameStart) + p.sameEnd > m_first.size())
        throw std::runtime_error(QT_TRANSLATE_NOOP("Engine", "the stamp of a page could not be read back"));
    if (!m_packed)
        packShared();
    FlateWriter w(m_deflater, [pipeline](const unsigned char* d, size_t n) { pipeline->write(d, n); });
    std::string opened;
    for (uint32_t i = 0; i < p.opened; ++i)
        opened += "q\n";
    w.plain(opened);
    if (p.flate)
        w.splice(data, p.layout);
    else
        w.text(data, size);
    // The stamp: the first page's start, what differs, the first page's end;
    // what most pages share is copied compressed.
    // A few bytes are copied as they are: compressing a short text costs as
    // much as a long one.
    const std::string_view first(m_first);
    size_t sameStart = p.sameStart;
    size_t sameEnd = p.sameEnd;
    if (sameStart + sameEnd == first.size() && differs.empty()) {
        sameEnd = std::max<size_t>(sameEnd, m_end.length);  // the first stamp again
        sameStart = first.size() - sameEnd;
    }
    const bool shared = sameStart >= m_start.length && sameEnd >= m_end.length;
    if (shared)
        w.packed(m_start);
    std::string rest(first.substr(shared ? m_start.length : 0, sameStart - (shared ? m_start.length : 0)));
    rest += differs;
    rest += first.substr(first.size() - sameEnd, sameEnd - (shared ? m_end.length : 0));
    if (rest.size() < 256)
        w.plain(rest);
    else
        w.text(rest);
    if (shared)
        w.packed(m_end);
    if (!w.finish())
        throw std::runtime_error(QT_TRANSLATE_NOOP("Engine", "the content of a page could not be compressed"));
    pipeline->finish();
}

}  // namespace pdf_internal

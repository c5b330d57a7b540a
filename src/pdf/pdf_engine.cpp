// Use QPDF's std::shared_ptr interfaces only.
#define POINTERHOLDER_TRANSITION 4

#include "pdf/pdf_engine.h"

#include "base/log.h"
#include "pdf/content_scan.h"
#include "pdf/file_source.h"
#include "pdf/flate_join.h"
#include "pdf/font_face.h"
#include "pdf/font_files.h"
#include "pdf/text_shaping.h"
#include "pdf/local_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSizeF>
#include <cmath>
#include <map>
#include <optional>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFAnnotationObjectHelper.hh>
#include <qpdf/QPDFFormFieldObjectHelper.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

void PdfMatrix::Transform(double& px, double& py) const
{
    const double nx = a * px + c * py + x;
    const double ny = b * px + d * py + y;
    px = nx;
    py = ny;
}

namespace {

// --- Content-stream text ---------------------------------------------------------

// The largest magnitude written: far beyond any page, and short enough for
// every reader (and for the buffer below).
constexpr double kMaxNumber = 1e9;

void putNum(std::string& s, double v)
{
    if (!std::isfinite(v))
        v = 0;
    v = std::clamp(v, -kMaxNumber, kMaxNumber);
    double r = std::round(v * 10000.0) / 10000.0;
    if (r == 0)
        r = 0;  // no "-0"
    // Four decimals, exactly as "%.4f" prints them, without the cost of a format.
    char buf[40];
    int n = int(std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, 4).ptr - buf);
    while (n > 0 && buf[n - 1] == '0')
        --n;
    if (n > 0 && buf[n - 1] == '.')
        --n;
    s.append(buf, size_t(n));
}

void putNums(std::string& s, std::initializer_list<double> values, const char* op)
{
    for (double v : values) {
        putNum(s, v);
        s += ' ';
    }
    s += op;
    s += '\n';
}

void putColor(std::string& s, int64_t color, const char* op)
{
    putNums(s, {double((color >> 16) & 0xFF) / 255.0, double((color >> 8) & 0xFF) / 255.0, double(color & 0xFF) / 255.0},
            op);
}

const char* hexDigits = "0123456789ABCDEF";

void putHex4(std::string& s, uint32_t v)
{
    s += hexDigits[(v >> 12) & 0xF];
    s += hexDigits[(v >> 8) & 0xF];
    s += hexDigits[(v >> 4) & 0xF];
    s += hexDigits[v & 0xF];
}

// UTF-16 big-endian hex of a code point (for ToUnicode).
void putUtf16Hex(std::string& s, char32_t cp)
{
    if (cp >= 0x10000) {
        const char32_t v = cp - 0x10000;
        putHex4(s, 0xD800 + (v >> 10));
        putHex4(s, 0xDC00 + (v & 0x3FF));
    } else {
        putHex4(s, cp);
    }
}

int normalisedRotation(long long r)
{
    r %= 360;
    if (r < 0)
        r += 360;
    return int((r + 45) / 90 % 4) * 90;
}

// Collects q/Q balance from a page's decoded content.
class BalancePipeline : public Pipeline
{
public:
    BalancePipeline() : Pipeline("content balance", nullptr) {}
    void write(unsigned char const* data, size_t len) override { balance.feed(data, len); }
    void finish() override { balance.finish(); }
    ContentBalance balance;
};

// Writes the output to a file descriptor through a buffer of its own. The
// first failed write is kept (the system's error number) and everything after
// it is dropped; the writer reads error() once it is done, so a full disk is
// never taken for a finished file. (Nothing is thrown from here: the PDF
// library finishes pipelines from destructors.)
class FilePipeline : public Pipeline
{
public:
    explicit FilePipeline(int fd) : Pipeline("output file", nullptr), m_fd(fd) { m_buffer.reserve(kChunk); }
    void write(unsigned char const* data, size_t len) override
    {
        if (m_error)
            return;
        m_buffer.append(reinterpret_cast<const char*>(data), len);
        if (m_buffer.size() >= kChunk)
            flush();
    }
    void finish() override { flush(); }
    // The system's error number of the first failed write; 0 when none.
    int error() const { return m_error; }

private:
    static constexpr size_t kChunk = 1 << 16;
    void flush()
    {
        const char* p = m_buffer.data();
        size_t left = m_error ? 0 : m_buffer.size();
        while (left > 0) {
            const ssize_t n = ::write(m_fd, p, left);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                m_error = n < 0 ? errno : EIO;
                break;
            }
            p += n;
            left -= size_t(n);
        }
        m_buffer.clear();
    }

    int m_fd;
    int m_error = 0;
    std::string m_buffer;
};

// What scanning a page's content found out about joining it with a stamp.
struct ContentScan
{
    bool joinable = false;  // one stream, Flate-compressed and whole, or not compressed
    bool flate = false;
    FlateLayout layout;
    std::shared_ptr<Buffer> raw;  // its data as stored
};

// Feeds the decoded content of one stream to `balance`.
void scanStream(QPDFObjectHandle s, ContentBalance& balance, FlateReader& reader, ContentScan* scan)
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
            ContentBalance trial = balance;
            FlateLayout layout;
            const FlateReader::Result r = reader.read(
                raw->getBuffer(), raw->getSize(), [&](const unsigned char* d, size_t n) { trial.feed(d, n); }, layout);
            if (r != FlateReader::Bad) {
                balance = trial;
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
            balance.feed(raw->getBuffer(), raw->getSize());
        done = true;
        if (scan) {
            scan->joinable = raw != nullptr;
            scan->raw = raw;
        }
    }
    if (!done) {
        BalancePipeline other;
        s.pipeStreamData(&other, 0, qpdf_dl_all);
        // Only the counts matter: add them as a separate run.
        other.balance.finish();
        balance.feed("\n");
        balance.append(other.balance);
    }
    balance.feed(" ");
}

// Feeds the decoded content of a page to `balance`; `scan` tells whether the
// page's content can be joined with a stamp.
void scanContents(const std::vector<QPDFObjectHandle>& contents, ContentBalance& balance, FlateReader& reader,
                  ContentScan& scan)
{
    scan = ContentScan();
    for (const QPDFObjectHandle& s : contents)
        scanStream(s, balance, reader, contents.size() == 1 ? &scan : nullptr);
    balance.finish();
}

// The first `size` bytes of a stream's decoded data (fewer when it is
// shorter or cannot be decoded). Only as much as needed is decoded where the
// encoding allows it, and never more than `size` bytes are kept: a stream's
// start is all some checks need, and the whole may be huge.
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

// A second handle on the file a document is read from, to read stored stream
// data again at its offset without disturbing the document's own reading.
// It also tells whether the file is still the one that was opened, as it
// was then: a document reads objects from its file until it is written, so a
// source written over or replaced in the meantime gives a copy made of two
// files.
class SourceFile
{
public:
    // `fd` is a descriptor of the file at `path`; `opened` its state when the
    // document began reading it.
    SourceFile(int fd, std::string path, const struct stat& opened) : m_fd(fd), m_path(std::move(path)), m_opened(opened)
    {
    }
    ~SourceFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;

    // The `size` bytes at `offset`; false when they cannot be read.
    bool read(int64_t offset, size_t size, std::string& bytes) const
    {
        bytes.resize(size);
        size_t done = 0;
        while (done < size) {
            const ssize_t n = ::pread(m_fd, bytes.data() + done, size - done, off_t(offset + int64_t(done)));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += size_t(n);
        }
        return true;
    }

    // True while the file read is the one at the path, with the size, the
    // change and the modification times it had when it was opened.
    bool unchanged() const
    {
        struct stat now, named;
        return ::fstat(m_fd, &now) == 0 && ::stat(m_path.c_str(), &named) == 0 && same(now, m_opened)
            && same(named, m_opened);
    }

private:
    static bool same(const struct stat& a, const struct stat& b)
    {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size
            && a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec
            && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
    }

    int m_fd = -1;
    std::string m_path;
    struct stat m_opened;
};

// What a write reports when a file it reads from changed during the run.
const char* const kSourceChanged =
    QT_TRANSLATE_NOOP("Engine", "the source file changed while the document was written");

// Page contents made when the document is written: the page's own content
// between q and Q, then the stamp, in one stream. The page's own compressed
// content is copied without being recompressed, and the stamp is kept packed
// until then: a stamped page costs some hundred bytes here instead of its
// stamp's content and a stream of its own.
class JoinedContents : public QPDFObjectHandle::StreamDataProvider
{
public:
    struct Page
    {
        QPDFObjectHandle source;  // the page's own content, or:
        int64_t fileOffset = -1;  // where the page's own content is stored in the source file
        size_t storedSize = 0;    // its size there
        uint32_t crc = 0;         // and its CRC-32
        bool flate = false;
        FlateLayout layout;       // when it is compressed
        uint32_t opened = 1;      // q before the page's own content
        TextPack::Ref stamp;      // what follows it
    };

    explicit JoinedContents(std::shared_ptr<SourceFile> file) : StreamDataProvider(false), m_file(std::move(file))
    {
        m_deflaterOk = initSmallDeflater(m_deflater);
    }
    ~JoinedContents() override
    {
        if (m_deflaterOk)
            deflateEnd(&m_deflater);
    }

    // Records the content of the stream `og`; false when the stamp cannot be kept.
    bool add(QPDFObjGen og, Page page, std::string_view stamp)
    {
        if (!m_deflaterOk || !m_stamps.add(stamp, page.stamp))
            return false;
        m_pages[og] = std::move(page);
        return true;
    }

    void provideStreamData(QPDFObjGen const& og, Pipeline* pipeline) override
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
        std::string stamp;
        if (!m_stamps.get(p.stamp, stamp))
            throw std::runtime_error(QT_TRANSLATE_NOOP("Engine", "the stamp of a page could not be read back"));
        FlateWriter w(m_deflater, [pipeline](const unsigned char* d, size_t n) { pipeline->write(d, n); });
        std::string opened;
        for (uint32_t i = 0; i < p.opened; ++i)
            opened += "q\n";
        w.text(opened);
        if (p.flate)
            w.splice(data, p.layout);
        else
            w.text(data, size);
        w.text(stamp);
        if (!w.finish())
            throw std::runtime_error(QT_TRANSLATE_NOOP("Engine", "the content of a page could not be compressed"));
        pipeline->finish();
    }

private:
    std::shared_ptr<SourceFile> m_file;
    std::map<QPDFObjGen, Page> m_pages;
    TextPack m_stamps;
    z_stream m_deflater{};
    bool m_deflaterOk = false;
};

// The PDF library walks the page tree recursively, so a tree nested deeper
// than any real one (damaged or hostile) would exhaust the stack; real trees
// are a handful of levels deep.
constexpr int kMaxPageTreeDepth = 1000;
// A page listed again in the tree becomes a page of its own (a copy) for the
// PDF library. A damaged file may repeat a few; a file that repeats one small
// page object thousands of times would cost time and memory out of all
// proportion to its size.
constexpr int kMaxRepeatedPages = 10000;

// Annotations listed on one page, and in a whole document, beyond which the
// document is taken for damaged or hostile: far more than any real one
// holds, few enough to be flattened in seconds.
constexpr int64_t kMaxPageAnnotations = 100000;
constexpr int64_t kMaxDocumentAnnotations = 1000000;

struct PageTreeShape
{
    int depth = 0;              // levels, counting the root
    int repeated = 0;           // nodes listed again after their first place
    int dropped = 0;            // entries left out: not a page nor a node (null, a name, a missing object)
    int64_t annotations = 0;    // annotations listed on all pages
    int64_t pageAnnotations = 0;  // the most listed on one page
    int64_t crowdedPage = 0;    // that page (from 1)
};

// The shape of the page tree of `pdf`, walked without recursion; the walk
// stops once past any of the limits above. Entries of /Kids that are not
// dictionaries are left out of the tree: no reader can show them as pages.
PageTreeShape pageTreeShape(QPDF& pdf)
{
    std::vector<std::pair<QPDFObjectHandle, int>> pending{{pdf.getRoot().getKey("/Pages"), 1}};
    std::set<QPDFObjGen> seen;
    PageTreeShape shape;
    int64_t pages = 0;
    while (!pending.empty() && shape.depth <= kMaxPageTreeDepth && shape.repeated <= kMaxRepeatedPages
           && shape.annotations <= kMaxDocumentAnnotations && shape.pageAnnotations <= kMaxPageAnnotations) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        shape.depth = std::max(shape.depth, depth);
        const bool isPage = node.isDictionary() && !node.hasKey("/Kids");
        QPDFObjectHandle kids = node.isDictionary() ? node.getKey("/Kids") : QPDFObjectHandle();
        if (isPage) {
            // A page: each place it is listed shows its annotations.
            ++pages;
            QPDFObjectHandle annots = node.getKey("/Annots");
            const int64_t listed = annots.isArray() ? annots.getArrayNItems() : 0;
            shape.annotations += listed;
            if (listed > shape.pageAnnotations) {
                shape.pageAnnotations = listed;
                shape.crowdedPage = pages;
            }
        }
        if (node.isIndirect() && !seen.insert(node.getObjGen()).second) {
            ++shape.repeated;
            continue;
        }
        if (!kids.isInitialized() || !kids.isArray())
            continue;
        std::vector<QPDFObjectHandle> items = kids.getArrayAsVector();
        const size_t listed = items.size();
        items.erase(std::remove_if(items.begin(), items.end(), [](QPDFObjectHandle k) { return !k.isDictionary(); }),
                    items.end());
        if (items.size() != listed) {
            shape.dropped += int(listed - items.size());
            kids.setArrayFromVector(items);
        }
        // Last in, first out: pushed in reverse so that pages are met in order.
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            pending.emplace_back(*it, depth + 1);
    }
    return shape;
}

struct Box
{
    double x0 = 0, y0 = 0, x1 = 612, y1 = 792;
};

std::optional<Box> boxOf(QPDFObjectHandle h)
{
    if (!h.isRectangle())
        return std::nullopt;
    const QPDFObjectHandle::Rectangle r = h.getArrayAsRectangle();
    Box b{std::min(r.llx, r.urx), std::min(r.lly, r.ury), std::max(r.llx, r.urx), std::max(r.lly, r.ury)};
    if (b.x1 - b.x0 <= 0 || b.y1 - b.y0 <= 0)
        return std::nullopt;
    return b;
}

QString utf8(const std::string& s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// The engine's messages reach the user, as the reason a file was not stamped,
// so they follow the user's language (the "Engine" table). A text with no
// value there, such as a message of the PDF library itself, stays as it is.
QString tr(const char* text)
{
    return QCoreApplication::translate("Engine", text);
}

}  // namespace

// --- Engine state --------------------------------------------------------------------

struct DocFont
{
    std::shared_ptr<FontFace> face;
    QPDFObjectHandle type0, cidFont, descriptor, fontFile, toUnicode;
    std::string resName;                   // "/VxF1"
    std::map<uint32_t, std::u32string> used;  // glyph -> the characters it draws
};

struct OpenPage
{
    int index = -1;
    QPDFObjectHandle page;
    Box box;
    int rotate = 0;
    bool orientationSet = false;
    std::string ops;                       // the stamp's content, empty until something is drawn
    std::set<DocFont*> fonts;
};

struct GState
{
    int64_t fill = 0;
    int64_t stroke = 0;
    double lineWidth = 1;
};

struct PdfEngine::Impl
{
    explicit Impl(PdfEngine* owner) : q(owner) {}
    ~Impl()
    {
        if (deflaterOk)
            deflateEnd(&deflater);
    }

    PdfEngine* q;
    QString lastError;

    // Output document
    std::shared_ptr<QPDF> out;
    QString outPath;
    bool adopted = false;              // the output is the import document itself
    QString adoptedPath;               // the file it was read from
    std::map<int, QString> docInfo;
    bool visibleCoords = false;
    int64_t importFlags = 0;

    // Import document
    std::shared_ptr<QPDF> in;
    QString inPath;
    bool inFailed = false;
    bool globalImp = false;
    std::unique_ptr<QPDFAcroFormDocumentHelper> inForms;

    // Page and graphics state
    std::optional<OpenPage> page;
    GState gs;
    std::vector<GState> gsStack;

    // Fonts
    std::shared_ptr<FontFace> face;
    double fontSize = 0;
    int64_t fontStyle = 0;
    bool fontFailed = false;
    std::map<std::pair<QString, int>, std::unique_ptr<DocFont>> docFonts;
    QHash<char32_t, std::shared_ptr<FontFace>> fallbacks;
    std::shared_ptr<const text_shaping::Line> lastShaped;  // see shapeLine()
    std::shared_ptr<FontFace> lastShapedFace;
    QString lastShapedText;
    QString faceName;                  // family of the current font, for messages
    std::set<char32_t> missingReported;
    // Characters drawn as boxes on the open page and not reported yet, with
    // the family of the font they were asked in.
    std::vector<std::pair<char32_t, QString>> missingPending;
    int fontRequest = 0;               // handle of the font OnFontNotFound asks about
    bool inFontRequest = false;
    std::optional<PdfSysFont> replacement;

    // Streams
    z_stream deflater{};
    bool deflaterOk = initSmallDeflater(deflater);
    FlateReader reader;
    std::map<int64_t, QPDFObjectHandle> prefixes;
    std::map<std::vector<QPDFObjGen>, std::pair<ContentBalance, ContentScan>> scans;
    std::shared_ptr<JoinedContents> joined;  // stamped pages' content, made when written
    QPDFObjectHandle flateName;
    std::shared_ptr<SourceFile> inFile;      // the import file, read again at known offsets
    std::shared_ptr<SourceFile> outFile;     // the same for an output that is the import document
    int pagesVersion = 0;                    // changes whenever pages are added or replaced
    int contentUsesVersion = -1;
    std::vector<QPDFObjGen> contentUses;     // content streams of all pages, sorted (one entry a use)

    // Colour profiles
    std::vector<QPDFObjectHandle> iccRequests;
    std::set<QPDFObjGen> iccChecked;

    // --- Reporting -------------------------------------------------------------
    // Raises Error; false when the handler asks to stop.
    bool report(int code, const QString& message, int type)
    {
        lastError = message;
        return q->Error(code, message, type) >= 0;
    }

    bool usage(const QString& message) { return report(kErrInternalUsage, message, kTypeUsage); }
    static constexpr int kErrInternalUsage = PdfEngine::kErrInternal;

    // Reports the problems QPDF worked around since the last call as one
    // warning about `what` (`plural` when it names several things); false
    // when the handler asks to stop.
    bool drain(QPDF& pdf, const QString& what, bool plural = false)
    {
        std::vector<QPDFExc> warnings = pdf.getWarnings();
        if (warnings.empty())
            return true;
        for (const QPDFExc& w : warnings)
            qCDebug(lcVellox).noquote() << "qpdf:" << w.what();
        QString message = (plural ? tr("%1 are damaged and were repaired: %2")
                                  : tr("%1 is damaged and was repaired: %2"))
                              .arg(what, utf8(warnings.front().what()));
        if (warnings.size() > 1)
            message += tr(" (and %1 further problems)").arg(warnings.size() - 1);
        return report(kErrDamaged, message, kTypeFile | kWarning);
    }

    // Reports an exception thrown inside the PDF library while working on
    // `what`: a file, or (`file` false) a step of the work, which damage in
    // the document made fail.
    void fail(const std::exception& e, const QString& what, bool file = true)
    {
        int code = kErrInternal;
        int type = kTypeSyntax;
        QString message = QStringLiteral("%1: %2").arg(what, tr(e.what()));
        if (auto* x = dynamic_cast<const QPDFExc*>(&e)) {
            switch (x->getErrorCode()) {
            case qpdf_e_password:
                code = kErrPassword;
                type = kTypePassword;
                message = tr("%1 is protected by a password and cannot be stamped. "
                                         "Remove the password first.")
                              .arg(what);
                break;
            case qpdf_e_system:
                code = kErrOpenFailed;
                type = kTypeFile;
                break;
            case qpdf_e_damaged_pdf:
                code = kErrDamaged;
                type = kTypeFile;
                message = file ? tr("%1 is damaged or is not a PDF document: %2").arg(what, utf8(x->getMessageDetail()))
                               : tr("%1: the document is damaged (%2)").arg(what, utf8(x->getMessageDetail()));
                break;
            default:
                break;
            }
        }
        report(code, message, type);
    }

    QString describe(const QString& path) const
    {
        return tr("The file \"%1\"").arg(local_file::decode(local_file::fileName(local_file::encode(path))));
    }

    // --- Input ----------------------------------------------------------------------
    void closeInput()
    {
        inForms.reset();
        in.reset();
        inFile.reset();
        inPath.clear();
        inFailed = false;
    }

    QPDFAcroFormDocumentHelper& inputForms()
    {
        if (!inForms)
            inForms = std::make_unique<QPDFAcroFormDocumentHelper>(*in);
        return *inForms;
    }

    bool needInput()
    {
        if (in)
            return true;
        if (!inFailed)
            usage(tr("No import file is open."));
        return false;
    }

    // True when the import file has page `page` (from 1); reported otherwise.
    bool inputPageExists(int page)
    {
        const int n = int(in->getAllPages().size());
        if (page >= 1 && page <= n)
            return true;
        report(kErrBadPage, tr("There is no page %1 in %2.").arg(page).arg(describe(inPath)), kTypeUsage);
        return false;
    }

    // True when a page is open; reported otherwise.
    bool needPage()
    {
        if (page)
            return true;
        report(kErrBadPage, tr("No page is open."), kTypeUsage);
        return false;
    }

    bool needOutput()
    {
        if (out)
            return true;
        report(kErrNoDocument, tr("No output document is open."), kTypeUsage);
        return false;
    }

    // --- Output -------------------------------------------------------------------
    void resetOutput()
    {
        page.reset();
        out.reset();
        adopted = false;
        adoptedPath.clear();
        docFonts.clear();
        docInfo.clear();
        missingReported.clear();
        iccRequests.clear();
        iccChecked.clear();
        gsStack.clear();
        prefixes.clear();
        scans.clear();
        joined.reset();
        flateName = QPDFObjectHandle();
        outFile.reset();
        contentUses.clear();
        contentUsesVersion = -1;
        ++pagesVersion;
    }

    int pageCount() const { return out ? int(out->getAllPages().size()) : 0; }

    // Copies page `p` (from 0) of the input to the output, before `before` or at the end.
    QPDFObjectHandle copyPage(int p, QPDFObjectHandle before)
    {
        ++pagesVersion;
        QPDFObjectHandle src = in->getAllPages().at(size_t(p));
        QPDFPageDocumentHelper pages(*out);
        if (before.isInitialized() && !before.isNull())
            pages.addPageAt(QPDFPageObjectHelper(src), true, QPDFPageObjectHelper(before));
        else
            pages.addPage(QPDFPageObjectHelper(src), false);
        // The copy is the page that now stands where it was added.
        const std::vector<QPDFObjectHandle>& all = out->getAllPages();
        QPDFObjectHandle copy;
        if (before.isInitialized() && !before.isNull()) {
            for (size_t i = 0; i < all.size(); ++i) {
                if (all[i].getObjGen() == before.getObjGen() && i > 0) {
                    copy = all[i - 1];
                    break;
                }
            }
        } else {
            copy = all.back();
        }
        QPDFAcroFormDocumentHelper& from = inputForms();
        if (from.hasAcroForm()) {
            QPDFAcroFormDocumentHelper to(*out);
            to.fixCopiedAnnotations(copy, src, from);
        }
        return copy;
    }

    // --- Pages ------------------------------------------------------------------------
    void openPage(int index)
    {
        OpenPage p;
        p.index = index;
        p.page = out->getAllPages().at(size_t(index));
        QPDFPageObjectHelper ph(p.page);
        Box media;
        if (auto m = boxOf(ph.getMediaBox()))
            media = *m;
        Box box = media;
        if (auto c = boxOf(ph.getAttribute("/CropBox", false))) {
            Box i{std::max(c->x0, media.x0), std::max(c->y0, media.y0), std::min(c->x1, media.x1), std::min(c->y1, media.y1)};
            if (i.x1 > i.x0 && i.y1 > i.y0)
                box = i;
        }
        p.box = box;
        QPDFObjectHandle rot = ph.getAttribute("/Rotate", false);
        p.rotate = rot.isNumber() ? normalisedRotation(std::llround(rot.getNumericValue())) : 0;
        page = std::move(p);
        gsStack.clear();
        checkColorProfiles(ph);
    }

    int coordRotation() const { return (visibleCoords || page->orientationSet) ? page->rotate : 0; }

    // The open page's size in the stamp's coordinates: width and height
    // change places when they follow a page turned on its side.
    QSizeF coordSize() const
    {
        const Box& b = page->box;
        const int r = coordRotation();
        const QSizeF size(b.x1 - b.x0, b.y1 - b.y0);
        return (r == 90 || r == 270) ? size.transposed() : size;
    }

    PdfMatrix pageMatrix() const
    {
        const Box& b = page->box;
        switch (coordRotation()) {
        case 90:
            return {0, 1, -1, 0, b.x1, b.y0};
        case 180:
            return {-1, 0, 0, -1, b.x1, b.y1};
        case 270:
            return {0, -1, 1, 0, b.x0, b.y1};
        default:
            return {1, 0, 0, 1, b.x0, b.y0};
        }
    }

    void emitStart()
    {
        std::string& s = page->ops;
        s += "q\n";
        const PdfMatrix m = pageMatrix();
        putNums(s, {m.a, m.b, m.c, m.d, m.x, m.y}, "cm");
        putColor(s, gs.fill, "rg");
        putColor(s, gs.stroke, "RG");
        putNums(s, {gs.lineWidth}, "w");
    }

    // Closes the stamp's content `s`: every state still saved, then the
    // stamp's own. The graphic state is the one the stamp started with again.
    void closeStamp(std::string& s)
    {
        for (size_t i = 0; i < gsStack.size(); ++i)
            s += "Q\n";
        if (!gsStack.empty()) {
            gs = gsStack.front();
            gsStack.clear();
        }
        s += "Q\n";
    }

    // The open page's stamp content, started when first needed; nullptr (and
    // the error reported) without an open page.
    std::string* ops()
    {
        if (!needPage())
            return nullptr;
        if (page->ops.empty())
            emitStart();
        return &page->ops;
    }

    // The operator that paints a shape in fill mode `mode` (3 fills, 4
    // strokes, 5 does both); nullptr, and the error reported, for any other.
    const char* paintOperator(int mode)
    {
        switch (mode) {
        case 3:
            return "f";
        case 4:
            return "S";
        case 5:
            return "B";
        default:
            usage(tr("The fill mode %1 is not supported.").arg(mode));
            return nullptr;
        }
    }

    // The most q a page's content is isolated with (and Q it is closed with):
    // far above any real page, low enough to bound the cost of a hostile one.
    static constexpr int64_t kMaxIsolationDepth = 1 << 20;

    // Scans a page's content streams; a set of streams that other pages show
    // too is scanned once for all of them.
    void scanPage(const std::vector<QPDFObjectHandle>& contents, ContentBalance& balance, ContentScan& scan)
    {
        std::vector<QPDFObjGen> key;
        for (const QPDFObjectHandle& s : contents)
            key.push_back(s.getObjGen());
        const bool cacheable = std::all_of(key.begin(), key.end(), [](const QPDFObjGen& og) { return og.isIndirect(); })
            && (key.size() > 1 || contentShared(key.front()));
        if (cacheable) {
            if (const auto it = scans.find(key); it != scans.end()) {
                balance = it->second.first;
                scan = it->second.second;
                return;
            }
        }
        try {
            scanContents(contents, balance, reader, scan);
        } catch (const std::exception& e) {
            scan = ContentScan();
            qCDebug(lcVellox).noquote() << "page content not readable:" << e.what();
        }
        if (cacheable)
            scans.emplace(std::move(key), std::make_pair(balance, scan));
    }

    // Ends the open page: isolates its own content and appends the stamp.
    bool endPage()
    {
        OpenPage p = std::move(*page);
        page.reset();
        if (p.ops.empty())
            return true;
        closeStamp(p.ops);

        QPDFPageObjectHelper ph(p.page);
        // The fonts the stamp uses, under names free on this page.
        if (!p.fonts.empty()) {
            QPDFObjectHandle res = ph.getAttribute("/Resources", false);
            if (!res.isDictionary()) {
                res = QPDFObjectHandle::newDictionary();
                p.page.replaceKey("/Resources", res);
            }
            QPDFObjectHandle fonts = res.getKey("/Font");
            if (!fonts.isDictionary()) {
                fonts = QPDFObjectHandle::newDictionary();
                res.replaceKey("/Font", fonts);
            }
            for (DocFont* f : p.fonts) {
                QPDFObjectHandle existing = fonts.getKey(f->resName);
                if (existing.isNull()) {
                    fonts.replaceKey(f->resName, f->type0);
                } else if (existing.getObjGen() != f->type0.getObjGen()) {
                    // The name is taken on this page: use another one here.
                    std::string name;
                    for (int k = 1;; ++k) {
                        name = f->resName + "_" + std::to_string(k);
                        QPDFObjectHandle e = fonts.getKey(name);
                        if (e.isNull() || e.getObjGen() == f->type0.getObjGen())
                            break;
                    }
                    fonts.replaceKey(name, f->type0);
                    const std::string from = f->resName + " ";
                    const std::string to = name + " ";
                    for (size_t pos = 0; (pos = p.ops.find(from, pos)) != std::string::npos; pos += to.size())
                        p.ops.replace(pos, from.size(), to);
                }
            }
        }

        // Isolate the page's own content: whatever state it leaves behind, the
        // stamp starts from the page's initial state.
        int64_t before = 1;
        int64_t after = 1;
        const std::vector<QPDFObjectHandle> contents = ph.getPageContents();
        ContentScan scan;
        if (!contents.empty()) {
            ContentBalance balance;
            scanPage(contents, balance, scan);
            const int64_t surplusQ = std::max(0, -balance.minDepth());
            before = 1 + surplusQ;
            after = std::max<int64_t>(1, before + balance.finalDepth());
            if (out->anyWarnings() && !drain(*out, tr("The content of page %1").arg(p.index + 1)))
                return false;
            if (before > kMaxIsolationDepth || after > kMaxIsolationDepth) {
                // No real page comes near this; a page that does is damaged or
                // hostile, and isolating it whole would cost without bound.
                before = std::min(before, kMaxIsolationDepth);
                after = std::min(after, kMaxIsolationDepth);
                if (!report(kErrDamaged,
                            tr("The content of page %1 is damaged: its graphic states are unbalanced "
                                           "beyond repair. The stamp may be out of place on that page.")
                                .arg(p.index + 1),
                            kTypeFile | kWarning))
                    return false;
            }
        }
        std::string stamp = "\n";
        for (int64_t i = 0; i < after; ++i)
            stamp += "Q\n";
        stamp += p.ops;
        if (scan.joinable && (joinInPlace(contents.front(), scan, int(before), stamp) ||
                              joinContents(p.page, contents.front(), scan, int(before), stamp)))
            return true;
        ph.addPageContents(prefixStream(before), true);
        ph.addPageContents(compressedStream(stamp), false);
        return true;
    }

    JoinedContents& joinedContents()
    {
        if (!joined)
            joined = std::make_shared<JoinedContents>(outFile);
        if (!flateName.isInitialized())
            flateName = QPDFObjectHandle::newName("/FlateDecode");
        return *joined;
    }

    // True when more than one page shows the content stream `og`.
    bool contentShared(QPDFObjGen og)
    {
        if (contentUsesVersion != pagesVersion) {
            contentUses.clear();
            for (QPDFObjectHandle pg : out->getAllPages()) {
                QPDFObjectHandle c = pg.getKey("/Contents");
                if (c.isArray()) {
                    for (const QPDFObjectHandle& item : c.getArrayAsVector())
                        if (item.isIndirect())
                            contentUses.push_back(item.getObjGen());
                } else if (c.isIndirect()) {
                    contentUses.push_back(c.getObjGen());
                }
            }
            std::sort(contentUses.begin(), contentUses.end());
            contentUsesVersion = pagesVersion;
        }
        const auto range = std::equal_range(contentUses.begin(), contentUses.end(), og);
        return range.second - range.first != 1;
    }

    // Makes the stream `source`, the one content stream of a page of the
    // import document, hold that page's joined content: its own, read again
    // from the file when the document is written, between q and Q, then
    // `stamp`. False when it cannot: the stream is used elsewhere, or its data
    // is not stored as it is in the file (encrypted, changed).
    bool joinInPlace(QPDFObjectHandle source, const ContentScan& scan, int opened, const std::string& stamp)
    {
        if (!outFile || !scan.raw || source.getOwningQPDF() != out.get())
            return false;
        QPDFObjectHandle dict = source.getDict();
        if (dict.hasKey("/Type") || dict.hasKey("/Subtype") || contentShared(source.getObjGen()))
            return false;
        const int64_t offset = source.getParsedOffset();
        const size_t size = scan.raw->getSize();
        std::string stored;
        if (offset < 0 || !outFile->read(offset, size, stored) || std::memcmp(stored.data(), scan.raw->getBuffer(), size) != 0)
            return false;
        JoinedContents::Page jp;
        jp.fileOffset = offset;
        jp.storedSize = size;
        jp.crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(stored.data()), uInt(size)));
        jp.flate = scan.flate;
        jp.layout = scan.layout;
        jp.opened = uint32_t(opened);
        if (!joinedContents().add(source.getObjGen(), std::move(jp), stamp))
            return false;
        source.replaceStreamData(joined, flateName, QPDFObjectHandle::newNull());
        return true;
    }

    // Makes the page's content one new stream, joined when the document is
    // written: its own content `source` between q and Q, then `stamp`. False
    // when the stamp cannot be kept that way.
    bool joinContents(QPDFObjectHandle pageObj, QPDFObjectHandle source, const ContentScan& scan, int opened,
                      const std::string& stamp)
    {
        JoinedContents& jc = joinedContents();
        QPDFObjectHandle s = QPDFObjectHandle::newStream(out.get());
        JoinedContents::Page jp;
        jp.source = source;
        jp.flate = scan.flate;
        jp.layout = scan.layout;
        jp.opened = uint32_t(opened);
        if (!jc.add(s.getObjGen(), std::move(jp), stamp))
            return false;
        s.replaceStreamData(joined, flateName, QPDFObjectHandle::newNull());
        pageObj.replaceKey("/Contents", s);
        return true;
    }

    // A content stream holding `data`, compressed here.
    QPDFObjectHandle compressedStream(const std::string& data)
    {
        std::string z;
        bool ok = deflaterOk;
        if (ok) {
            FlateWriter w(deflater, [&z](const unsigned char* d, size_t n) { z.append(reinterpret_cast<const char*>(d), n); });
            w.text(data);
            ok = w.finish();
        }
        if (!ok)
            return QPDFObjectHandle::newStream(out.get(), data);
        QPDFObjectHandle s = QPDFObjectHandle::newStream(out.get(), z);
        s.getDict().replaceKey("/Filter", QPDFObjectHandle::newName("/FlateDecode"));
        return s;
    }

    // The stream "q" repeated `count` times, one per count in the document
    // (most pages need the single one); a long one is compressed.
    QPDFObjectHandle prefixStream(int64_t count)
    {
        QPDFObjectHandle& stream = prefixes[count];
        if (stream.isInitialized() && !stream.isNull())
            return stream;
        std::string data;
        data.reserve(size_t(count) * 2);
        for (int64_t i = 0; i < count; ++i)
            data += "q\n";
        stream = count > 64 ? compressedStream(data) : QPDFObjectHandle::newStream(out.get(), data);
        return stream;
    }

    // --- Annotations -----------------------------------------------------------------
    // Turns the annotations of one page that have an appearance into page
    // content, as the PDF library's own flattening does (each appearance a
    // form XObject named /Fxo<n> on the page, drawn after the page's own
    // content), with two differences: links stay links (after the page's
    // other remaining annotations), and an annotation the page lists more
    // than once is drawn once. The names taken are looked up in one set per
    // page, so the work grows with the number of annotations, not with its
    // square.
    void flattenPage(QPDFPageObjectHelper& ph, QPDFObjectHandle resources, QPDFAcroFormDocumentHelper& forms,
                     bool needAppearances)
    {
        QPDFObjectHandle pageObj = ph.getObjectHandle();
        QPDFObjectHandle annots = pageObj.getKey("/Annots");
        if (!annots.isArray())
            return;
        int rotate = 0;
        QPDFObjectHandle rotateObj = pageObj.getKey("/Rotate");
        if (rotateObj.isInteger() && rotateObj.getIntValue())
            rotate = rotateObj.getIntValueAsInt();
        std::set<std::string> names = resources.getResourceNames();
        int nextFx = 1;
        std::set<QPDFObjGen> seen;
        std::vector<QPDFObjectHandle> kept, links;
        size_t others = 0;  // entries other than links, repeats included
        std::string content;
        for (QPDFObjectHandle a : annots.getArrayAsVector()) {
            const bool repeat = a.isIndirect() && !seen.insert(a.getObjGen()).second;
            const bool link = a.isDictionary() && a.getKey("/Subtype").isNameAndEquals("/Link");
            if (!link)
                ++others;
            if (repeat)
                continue;
            if (link) {
                links.push_back(a);
                continue;
            }
            QPDFAnnotationObjectHelper aoh(a);
            QPDFObjectHandle appearance = aoh.getAppearanceStream("/N");
            const bool widget = aoh.getSubtype() == "/Widget";
            if (needAppearances && widget) {
                kept.push_back(a);
                continue;
            }
            if (!appearance.isStream())
                continue;  // nothing to show: the annotation goes
            if (widget) {
                QPDFFormFieldObjectHelper field = forms.getFieldForAnnotation(aoh);
                QPDFObjectHandle own = appearance.getDict().getKey("/Resources");
                if (own.isIndirect()) {
                    appearance.getDict().replaceKey("/Resources", own.shallowCopy());
                    own = appearance.getDict().getKey("/Resources");
                }
                own.mergeResources(field.getDefaultResources());
            }
            std::string name;
            for (;; ++nextFx) {
                name = "/Fxo" + std::to_string(nextFx);
                if (!names.count(name))
                    break;
            }
            const std::string drawn =
                aoh.getPageContentForAppearance(name, rotate, 0, an_invisible | an_hidden | an_no_view);
            if (!drawn.empty()) {
                resources.mergeResources(QPDFObjectHandle::parse("<< /XObject << >> >>"));
                resources.getKey("/XObject").replaceKey(name, appearance);
                names.insert(name);
                ++nextFx;
            }
            content += drawn;
        }
        if (kept.size() != others) {
            if (!links.empty()) {
                kept.insert(kept.end(), links.begin(), links.end());
                pageObj.replaceKey("/Annots", QPDFObjectHandle::newArray(kept));
            } else if (kept.empty()) {
                pageObj.removeKey("/Annots");
            } else if (annots.isIndirect()) {
                out->replaceObject(annots.getObjGen(), QPDFObjectHandle::newArray(kept));
            } else {
                pageObj.replaceKey("/Annots", QPDFObjectHandle::newArray(kept));
            }
            ph.addPageContents(QPDFObjectHandle::newStream(out.get(), "q\n"), true);
            ph.addPageContents(QPDFObjectHandle::newStream(out.get(), "\nQ\n" + content), false);
        } else if (!links.empty()) {
            kept.insert(kept.end(), links.begin(), links.end());
            pageObj.replaceKey("/Annots", QPDFObjectHandle::newArray(kept));
        }
    }

    // --- Colour profiles ---------------------------------------------------------
    void checkProfile(QPDFObjectHandle cs, QPDFObjectHandle holder, int holderIndex)
    {
        if (!cs.isArray() || cs.getArrayNItems() < 2 || !cs.getArrayItem(0).isNameAndEquals("/ICCBased"))
            return;
        QPDFObjectHandle stream = cs.getArrayItem(1);
        if (stream.isIndirect()) {
            if (iccChecked.count(stream.getObjGen()))
                return;
            iccChecked.insert(stream.getObjGen());
        }
        int n = 3;
        bool readable = false;
        if (stream.isStream()) {
            QPDFObjectHandle nObj = stream.getDict().getKey("/N");
            if (nObj.isInteger())
                n = int(nObj.getIntValue());
            try {
                // The header tells a profile.
                const std::string head = streamHead(stream, 128);
                readable = head.size() == 128 && head.compare(36, 4, "acsp") == 0;
            } catch (const std::exception& e) {
                qCDebug(lcVellox).noquote() << "colour profile not readable:" << e.what();
            }
            drain(*out, tr("A colour profile"));
        }
        if (readable)
            return;
        const int type = n == 1 ? 0 : n == 4 ? 2 : 1;
        if (!stream.isStream()) {
            stream = out->makeIndirectObject(QPDFObjectHandle::newStream(out.get(), std::string()));
            stream.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(n));
            cs.setArrayItem(1, stream);
        }
        (void)holder;
        (void)holderIndex;
        iccRequests.push_back(stream);
        const int handle = int(iccRequests.size()) - 1;
        if (q->OnReplaceICCProfile(type, handle) < 0)
            qCDebug(lcVellox) << "no replacement for an unreadable colour profile";
    }

    void checkColorProfiles(QPDFPageObjectHelper& ph)
    {
        try {
            QPDFObjectHandle res = ph.getAttribute("/Resources", false);
            if (!res.isDictionary())
                return;
            QPDFObjectHandle spaces = res.getKey("/ColorSpace");
            if (!spaces.isDictionary())
                return;
            for (const std::string& key : spaces.getKeys())
                checkProfile(spaces.getKey(key), spaces, 0);
        } catch (const std::exception& e) {
            qCDebug(lcVellox).noquote() << "colour spaces not readable:" << e.what();
        }
    }

    void checkOutputIntents()
    {
        try {
            QPDFObjectHandle intents = out->getRoot().getKey("/OutputIntents");
            if (!intents.isArray())
                return;
            for (int i = 0; i < intents.getArrayNItems(); ++i) {
                QPDFObjectHandle intent = intents.getArrayItem(i);
                if (!intent.isDictionary() || !intent.hasKey("/DestOutputProfile"))
                    continue;
                QPDFObjectHandle cs = QPDFObjectHandle::newArray(
                    {QPDFObjectHandle::newName("/ICCBased"), intent.getKey("/DestOutputProfile")});
                checkProfile(cs, intent, i);
                if (cs.getArrayItem(1).getObjGen() != intent.getKey("/DestOutputProfile").getObjGen())
                    intent.replaceKey("/DestOutputProfile", cs.getArrayItem(1));
            }
        } catch (const std::exception& e) {
            qCDebug(lcVellox).noquote() << "output intents not readable:" << e.what();
        }
    }

    // --- Fonts ----------------------------------------------------------------------
    std::shared_ptr<FontFace> fallbackFor(char32_t cp)
    {
        const auto it = fallbacks.constFind(cp);
        if (it != fallbacks.constEnd())
            return it.value();
        std::shared_ptr<FontFace> found;
        if (auto f = font_files::faceForCharacter(cp, fontStyle)) {
            found = FontFace::load(f->FilePath, f->FaceIndex);
            if (found && found->glyphFor(cp) == 0)
                found.reset();
        }
        fallbacks.insert(cp, found);
        return found;
    }

    // `text` laid out in the current font, characters it lacks taken from
    // an installed font that has them. A line is usually measured, then
    // drawn: the last one laid out is kept for the next ask (until the face
    // changes, with the fonts its missing characters came from).
    std::shared_ptr<const text_shaping::Line> shapeLine(const QString& text)
    {
        if (lastShaped && lastShapedFace == face && lastShapedText == text)
            return lastShaped;
        lastShaped = std::make_shared<const text_shaping::Line>(
            text_shaping::shape(text, *face, [this](char32_t cp) { return fallbackFor(cp).get(); }));
        lastShapedFace = face;
        lastShapedText = text;
        return lastShaped;
    }

    // Reports the characters drawn as boxes since the last report, all in one
    // message; false when the handler asks to stop.
    bool reportMissing()
    {
        if (missingPending.empty())
            return true;
        const auto pending = std::exchange(missingPending, {});
        QStringList chars;
        QStringList fonts;
        const qsizetype shown = 20;
        for (const auto& [cp, font] : pending) {
            if (chars.size() < shown) {
                const char32_t one[1] = {cp};
                chars << QStringLiteral("\"%1\" (U+%2)")
                             .arg(QString::fromUcs4(one, 1),
                                  QString::number(uint(cp), 16).toUpper().rightJustified(4, QLatin1Char('0')));
            }
            const QString quoted = QStringLiteral("\"%1\"").arg(font);
            if (!fonts.contains(quoted))
                fonts << quoted;
        }
        QString list = chars.join(QLatin1String(", "));
        if (pending.size() > size_t(shown))
            list += tr(" and %1 more").arg(pending.size() - size_t(shown));
        const bool one = pending.size() == 1;
        const QString message =
            one ? tr("The font %1 has no character %2, and no other installed font has it: it is drawn "
                                 "as an empty box.")
                      .arg(fonts.join(QLatin1String(", ")), list)
                : tr("The font %1 has no characters %2, and no other installed font has them: they are "
                                 "drawn as empty boxes.")
                      .arg(fonts.join(QLatin1String(", ")), list);
        return report(kErrFontNotFound, message, kTypeFont | kWarning);
    }

    DocFont* docFont(FontFace* f)
    {
        const auto key = std::make_pair(f->path(), f->index());
        auto it = docFonts.find(key);
        if (it != docFonts.end())
            return it->second.get();
        auto df = std::make_unique<DocFont>();
        df->face = FontFace::load(f->path(), f->index());
        df->resName = "/VxF" + std::to_string(docFonts.size() + 1);
        QPDF* pdf = out.get();
        df->fontFile = pdf->makeIndirectObject(QPDFObjectHandle::newStream(pdf, std::string()));
        df->toUnicode = pdf->makeIndirectObject(QPDFObjectHandle::newStream(pdf, std::string()));
        df->descriptor = pdf->makeIndirectObject(QPDFObjectHandle::newDictionary());
        df->cidFont = pdf->makeIndirectObject(QPDFObjectHandle::newDictionary());
        df->type0 = pdf->makeIndirectObject(QPDFObjectHandle::newDictionary());
        DocFont* raw = df.get();
        docFonts.emplace(key, std::move(df));
        return raw;
    }

    // Fills the font objects of the document with the glyphs its pages use.
    bool finishFonts()
    {
        for (auto& [key, dfp] : docFonts) {
            DocFont& df = *dfp;
            FontFace& f = *df.face;
            std::set<uint32_t> gids;
            for (const auto& [g, cp] : df.used)
                gids.insert(g);
            QString error;
            QByteArray program = f.subset(gids, &error);
            if (program.isEmpty()) {
                if (!report(kErrFontUnusable, error + tr(" The whole font is embedded instead."),
                            kTypeFont | kWarning))
                    return false;
                QFile file(f.path());
                if (file.open(QIODevice::ReadOnly))
                    program = file.readAll();
            }
            // Subset tag from the glyph set.
            uint32_t h = 2166136261u;
            for (uint32_t g : gids)
                h = (h ^ g) * 16777619u;
            for (char c : f.postscriptName())
                h = (h ^ uint8_t(c)) * 16777619u;
            std::string tag;
            for (int i = 0; i < 6; ++i) {
                tag += char('A' + h % 26);
                h /= 26;
            }
            const std::string baseName = tag + "+" + f.postscriptName().toStdString();
            const double scale = 1000.0 / f.unitsPerEm();

            df.fontFile.replaceStreamData(program.toStdString(), QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
            df.fontFile.getDict().replaceKey("/Length1", QPDFObjectHandle::newInteger(program.size()));

            const int* bb = f.bbox();
            QPDFObjectHandle desc = df.descriptor;
            desc.replaceKey("/Type", QPDFObjectHandle::newName("/FontDescriptor"));
            desc.replaceKey("/FontName", QPDFObjectHandle::newName("/" + baseName));
            int flags = 4;  // symbolic: glyphs are addressed by number
            if (f.fixedPitch())
                flags |= 1;
            if (f.italic())
                flags |= 64;
            desc.replaceKey("/Flags", QPDFObjectHandle::newInteger(flags));
            desc.replaceKey("/FontBBox", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
                                             QPDFObjectHandle::newInteger(std::lround(bb[0] * scale)),
                                             QPDFObjectHandle::newInteger(std::lround(bb[1] * scale)),
                                             QPDFObjectHandle::newInteger(std::lround(bb[2] * scale)),
                                             QPDFObjectHandle::newInteger(std::lround(bb[3] * scale))}));
            desc.replaceKey("/ItalicAngle", QPDFObjectHandle::newReal(f.italicAngle(), 2));
            desc.replaceKey("/Ascent", QPDFObjectHandle::newInteger(std::lround(f.ascent() * scale)));
            desc.replaceKey("/Descent", QPDFObjectHandle::newInteger(-std::lround(f.descent() * scale)));
            desc.replaceKey("/CapHeight", QPDFObjectHandle::newInteger(std::lround(f.capHeight() * scale)));
            desc.replaceKey("/StemV", QPDFObjectHandle::newInteger(80));
            desc.replaceKey("/FontFile2", df.fontFile);

            // Widths of the glyphs used, runs of consecutive glyphs grouped.
            QPDFObjectHandle w = QPDFObjectHandle::newArray();
            QPDFObjectHandle run;
            uint32_t prev = 0;
            bool first = true;
            for (uint32_t g : gids) {
                if (first || g != prev + 1) {
                    w.appendItem(QPDFObjectHandle::newInteger(g));
                    run = QPDFObjectHandle::newArray();
                    w.appendItem(run);
                }
                run.appendItem(QPDFObjectHandle::newReal(f.advance(g) * scale, 2));
                prev = g;
                first = false;
            }

            QPDFObjectHandle cid = df.cidFont;
            cid.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
            cid.replaceKey("/Subtype", QPDFObjectHandle::newName("/CIDFontType2"));
            cid.replaceKey("/BaseFont", QPDFObjectHandle::newName("/" + baseName));
            QPDFObjectHandle info = QPDFObjectHandle::newDictionary();
            info.replaceKey("/Registry", QPDFObjectHandle::newString("Adobe"));
            info.replaceKey("/Ordering", QPDFObjectHandle::newString("Identity"));
            info.replaceKey("/Supplement", QPDFObjectHandle::newInteger(0));
            cid.replaceKey("/CIDSystemInfo", info);
            cid.replaceKey("/FontDescriptor", desc);
            cid.replaceKey("/DW", QPDFObjectHandle::newInteger(std::lround(f.advance(0) * scale)));
            cid.replaceKey("/W", w);
            cid.replaceKey("/CIDToGIDMap", QPDFObjectHandle::newName("/Identity"));

            // ToUnicode: every glyph but .notdef back to its character.
            std::string cmap =
                "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
            std::vector<std::pair<uint32_t, std::u32string>> pairs;
            for (const auto& [g, chars] : df.used) {
                if (g != 0 && !chars.empty())
                    pairs.emplace_back(g, chars);
            }
            for (size_t i = 0; i < pairs.size(); i += 100) {
                const size_t n = std::min<size_t>(100, pairs.size() - i);
                cmap += std::to_string(n) + " beginbfchar\n";
                for (size_t k = i; k < i + n; ++k) {
                    cmap += '<';
                    putHex4(cmap, pairs[k].first);
                    cmap += "> <";
                    for (char32_t cp : pairs[k].second)
                        putUtf16Hex(cmap, cp);
                    cmap += ">\n";
                }
                cmap += "endbfchar\n";
            }
            cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
            df.toUnicode.replaceStreamData(cmap, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());

            QPDFObjectHandle t0 = df.type0;
            t0.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
            t0.replaceKey("/Subtype", QPDFObjectHandle::newName("/Type0"));
            t0.replaceKey("/BaseFont", QPDFObjectHandle::newName("/" + baseName));
            t0.replaceKey("/Encoding", QPDFObjectHandle::newName("/Identity-H"));
            t0.replaceKey("/DescendantFonts", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{cid}));
            t0.replaceKey("/ToUnicode", df.toUnicode);
        }
        return true;
    }

    bool selectFace(const PdfSysFont& font)
    {
        QString error;
        std::shared_ptr<FontFace> f = FontFace::load(font.FilePath, font.FaceIndex, &error);
        if (!f) {
            face.reset();
            fontFailed = true;
            report(kErrFontUnusable, error, kTypeFont);
            return false;
        }
        face = f;
        faceName = font.FamilyName;
        fontFailed = false;
        fallbacks.clear();
        lastShaped.reset();
        return true;
    }

    bool needFont()
    {
        if (face)
            return true;
        if (!fontFailed) {
            fontFailed = true;
            usage(tr("No font is selected."));
        }
        return false;
    }

    // --- Writing ------------------------------------------------------------------------
    // True when `target` names the document being stamped or the file pages
    // are imported from, under any of its names.
    bool isSourceFile(const std::string& target) const
    {
        for (const QString& source : {adopted ? adoptedPath : QString(), in ? inPath : QString()}) {
            if (!source.isEmpty() && local_file::sameFile(target, local_file::encode(source)))
                return true;
        }
        return false;
    }

    // True when every file the output reads from is still the one opened,
    // unchanged.
    bool sourcesUnchanged() const
    {
        for (const std::shared_ptr<SourceFile>& f : {outFile, inFile}) {
            if (f && !f->unchanged())
                return false;
        }
        return true;
    }

    // Sets the page counts of the output's page tree from the pages it
    // holds: a damaged source may give a count that is not a number, or a
    // wrong one, and readers trust the count.
    void fixPageCounts()
    {
        QPDFObjectHandle root = out->getRoot().getKey("/Pages");
        if (!root.isDictionary())
            return;
        // Post-order walk without recursion: a node's count is known once
        // all its kids are done.
        struct Node
        {
            QPDFObjectHandle node;
            size_t next = 0;
            int64_t count = 0;
        };
        std::vector<Node> stack{{root}};
        std::set<QPDFObjGen> seen{root.getObjGen()};
        while (!stack.empty()) {
            Node& top = stack.back();
            QPDFObjectHandle kids = top.node.getKey("/Kids");
            const size_t n = kids.isArray() ? size_t(kids.getArrayNItems()) : 0;
            if (top.next < n) {
                QPDFObjectHandle kid = kids.getArrayItem(int(top.next++));
                if (!kid.isDictionary())
                    continue;
                if (kid.hasKey("/Kids")) {
                    if (!kid.isIndirect() || seen.insert(kid.getObjGen()).second)
                        stack.push_back({kid});
                } else {
                    ++top.count;
                }
                continue;
            }
            QPDFObjectHandle count = top.node.getKey("/Count");
            if (!count.isInteger() || count.getIntValue() != top.count)
                top.node.replaceKey("/Count", QPDFObjectHandle::newInteger(top.count));
            const int64_t done = top.count;
            stack.pop_back();
            if (!stack.empty())
                stack.back().count += done;
        }
    }

    bool writeFailed(const QString& why)
    {
        report(kErrWriteFailed, tr("%1 cannot be written: %2").arg(describe(outPath), why), kTypeFile);
        return false;
    }

    bool write()
    {
        const std::string target = local_file::encode(outPath);
        if (isSourceFile(target)) {
            report(kErrSameFile,
                   tr("%1 is the document being stamped; it is never overwritten.").arg(describe(outPath)),
                   kTypeFile);
            return false;
        }
        if (PdfEngine::beforeWriting)
            PdfEngine::beforeWriting();
        if (!finishFonts())
            return false;
        fixPageCounts();

        // Document information.
        if (!docInfo.empty()) {
            QPDFObjectHandle trailer = out->getTrailer();
            QPDFObjectHandle info = trailer.getKey("/Info");
            if (!info.isDictionary()) {
                info = out->makeIndirectObject(QPDFObjectHandle::newDictionary());
                trailer.replaceKey("/Info", info);
            }
            static const char* keys[] = {"/Author", "/Creator", "/Keywords", "/Producer", "/Subject", "/Title"};
            for (const auto& [entry, text] : docInfo)
                info.replaceKey(keys[entry], QPDFObjectHandle::newUnicodeString(text.toStdString()));
        }
        if (!out->getTrailer().hasKey("/Size"))
            out->getTrailer().replaceKey("/Size", QPDFObjectHandle::newInteger(0));

        // Write beside the target, then move into place: no half-written file
        // is ever left under the target's name.
        const std::string folder = local_file::folderOf(target);
        std::string tmpPath;
        QString why;
        int fd = -1;
        static std::atomic<uint32_t> serial{0};
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            timespec now{};
            ::clock_gettime(CLOCK_REALTIME, &now);
            uint32_t h = 2166136261u;
            for (uint64_t v : {uint64_t(::getpid()), uint64_t(now.tv_nsec), uint64_t(now.tv_sec), uint64_t(++serial)})
                for (int i = 0; i < 8; ++i)
                    h = (h ^ uint8_t(v >> (8 * i))) * 16777619u;
            char tag[9];
            std::snprintf(tag, sizeof tag, "%08x", unsigned(h));
            // Named after the target, as far as the file system's name length allows.
            const std::string ending = std::string(".") + tag + ".part";
            const size_t room = std::max<size_t>(local_file::maxNameBytes(folder), 1 + ending.size() + 1)
                - 1 - ending.size();
            tmpPath = folder + "/." + local_file::cut(local_file::fileName(target), room) + ending;
            fd = local_file::openNew(tmpPath, &why);
        }
        if (fd < 0)
            return writeFailed(why);
        bool ok = false;
        FilePipeline file(fd);
        try {
            QPDFWriter w(*out);
            w.setOutputPipeline(&file);
            w.setPreserveEncryption(false);
            w.setObjectStreamMode(qpdf_o_generate);
            w.write();
            // The copy is made of what was read from the sources: it is only
            // sound when they are still the files that were opened, unchanged.
            if (!sourcesUnchanged())
                ok = writeFailed(tr(kSourceChanged));
            else
                ok = file.error() ? writeFailed(local_file::reason(file.error()))
                                  : drain(*out, describe(adopted ? adoptedPath : outPath));
        } catch (const std::exception& e) {
            if (!sourcesUnchanged())
                writeFailed(tr(kSourceChanged));
            else
                fail(e, tr("%1 could not be written").arg(describe(outPath)));
        }
        // The data is on the disk before the file takes the target's name.
        if (ok && ::fsync(fd) != 0)
            ok = writeFailed(local_file::reason(errno));
        if (::close(fd) != 0 && ok)
            ok = writeFailed(local_file::reason(errno));
        if (ok && !local_file::rename(tmpPath, target, &why))
            ok = writeFailed(why);
        if (!ok)
            local_file::remove(tmpPath);
        return ok;
    }
};

// --- Public interface -------------------------------------------------------------------

PdfEngine::PdfEngine() : d(std::make_unique<Impl>(this))
{
}

PdfEngine::~PdfEngine() = default;

int64_t PdfEngine::RGB(int r, int g, int b)
{
    return (int64_t(r & 0xFF) << 16) | (int64_t(g & 0xFF) << 8) | int64_t(b & 0xFF);
}

int64_t PdfEngine::WeightFromStyle(int64_t style)
{
    const int64_t w = (style >> 20) & 0xFFF;
    if (w == 0)
        return (style & 2) ? 700 : 400;
    return w;
}

int64_t PdfEngine::StyleFromWeight(int64_t weight, bool italic, bool bold)
{
    return ((weight & 0xFFF) << 20) | (italic ? 1 : 0) | (bold ? 2 : 0);
}

bool PdfEngine::CreateNewPDF(const QString& file)
{
    d->resetOutput();
    const std::string given = local_file::encode(file);
    if (given.empty() || local_file::fileName(given).empty()) {
        d->report(kErrWriteFailed, tr("No output file was given."), kTypeFile | kTypeUsage);
        return false;
    }
    const std::string path = local_file::absolute(given);
    const std::string folder = local_file::folderOf(path);
    if (!local_file::info(folder).isDir || !local_file::writable(folder)) {
        d->report(kErrWriteFailed, tr("The folder \"%1\" cannot be written.").arg(local_file::decode(folder)),
                  kTypeFile);
        return false;
    }
    if (local_file::info(path).isDir) {
        d->report(kErrWriteFailed, tr("\"%1\" is a folder.").arg(local_file::decode(path)), kTypeFile);
        return false;
    }
    try {
        auto pdf = std::make_shared<QPDF>();
        pdf->setSuppressWarnings(true);
        pdf->emptyPDF();
        d->out = pdf;
        d->outPath = local_file::decode(path);
        return true;
    } catch (const std::exception& e) {
        d->fail(e, tr("The new document"));
        d->resetOutput();
        return false;
    }
}

QString PdfEngine::GetErrorMessage() const
{
    return d->lastError;
}

bool PdfEngine::SetDocInfo(int entry, const QString& text)
{
    if (!d->needOutput())
        return false;
    if (entry < diAuthor || entry > diTitle) {
        d->usage(tr("Unknown document-information entry %1.").arg(entry));
        return false;
    }
    d->docInfo[entry] = text;
    return true;
}

bool PdfEngine::SetUseVisibleCoords(bool visible)
{
    d->visibleCoords = visible;
    return true;
}

int64_t PdfEngine::SetImportFlags(int64_t flags)
{
    const int64_t old = d->importFlags;
    d->importFlags = flags;
    return old;
}

bool PdfEngine::CloseFile()
{
    if (!d->needOutput())
        return false;
    bool ok = true;
    try {
        if (d->page)
            ok = d->endPage();
        if (ok)
            ok = d->write();
    } catch (const std::exception& e) {
        d->fail(e, tr("%1 could not be written").arg(d->describe(d->outPath)));
        ok = false;
    }
    d->resetOutput();
    if (!d->globalImp)
        d->closeInput();
#ifdef __GLIBC__
    // The document's objects are freed now. The C library keeps freed memory
    // for later use, so a run over many files would hold on to the memory of
    // the largest one until it ends: give it back.
    malloc_trim(0);
#endif
    return ok;
}

int PdfEngine::OpenImportFile(const QString& file, int pwdType, const QString& password)
{
    Q_UNUSED(pwdType);
    d->closeInput();
    const std::string path = local_file::absolute(local_file::encode(file));
    const local_file::Info fi = local_file::info(path);
    const QString what = d->describe(file);
    if (file.isEmpty() || !fi.exists) {
        d->inFailed = true;
        d->report(kErrOpenFailed, tr("%1 does not exist.").arg(what), kTypeFile);
        return -1;
    }
    // Something other than a file (a folder, a device, a pipe) is never opened.
    const auto notAFile = [&] {
        d->inFailed = true;
        d->report(kErrOpenFailed, tr("%1 is not a regular file (it is a folder, a device or a pipe).").arg(what),
                  kTypeFile);
        return -1;
    };
    if (!fi.isFile)
        return notAFile();
    if (fi.size == 0) {
        d->inFailed = true;
        d->report(kErrOpenFailed, tr("%1 is empty; it is not a PDF document.").arg(what), kTypeFile);
        return -1;
    }
    auto pdf = std::make_shared<QPDF>();
    pdf->setSuppressWarnings(true);
    std::shared_ptr<SourceFile> second;
    try {
        // The file is opened here so that a second handle on the very same
        // file can read stored stream data again when the output is written,
        // and tell whether the file changed in the meantime. Opened without
        // waiting, so that a pipe put in its place is refused, not waited on.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        struct stat opened;
        if (fd < 0 || ::fstat(fd, &opened) != 0) {
            const int error = errno;
            if (fd >= 0)
                ::close(fd);
            d->inFailed = true;
            d->report(kErrOpenFailed, tr("%1 cannot be opened: %2").arg(what, local_file::reason(error)),
                      kTypeFile);
            return -1;
        }
        if (!S_ISREG(opened.st_mode)) {
            ::close(fd);
            return notAFile();
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        const int again = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (again >= 0)
            second = std::make_shared<SourceFile>(again, path, opened);
        pdf->processInputSource(std::make_shared<FileSource>(fd, path), password.toStdString().c_str());
    } catch (const std::exception& e) {
        for (const QPDFExc& w : pdf->getWarnings())
            qCDebug(lcVellox).noquote() << "qpdf:" << w.what();
        d->inFailed = true;
        d->fail(e, what);
        return -1;
    }
    if (!d->drain(*pdf, what)) {
        d->inFailed = true;
        return -1;
    }
    try {
        const PageTreeShape shape = pageTreeShape(*pdf);
        QString fault;
        if (shape.depth > kMaxPageTreeDepth)
            fault = tr("its page tree is nested more than %1 levels deep").arg(kMaxPageTreeDepth);
        else if (shape.repeated > kMaxRepeatedPages)
            fault = tr("its page tree lists the same pages again more than %1 times").arg(kMaxRepeatedPages);
        else if (shape.pageAnnotations > kMaxPageAnnotations)
            fault = tr("page %1 lists more than %2 annotations").arg(shape.crowdedPage).arg(kMaxPageAnnotations);
        else if (shape.annotations > kMaxDocumentAnnotations)
            fault = tr("its pages list more than %1 annotations").arg(kMaxDocumentAnnotations);
        if (!fault.isEmpty()) {
            d->inFailed = true;
            d->report(kErrDamaged, tr("%1 is damaged or is not a PDF document: %2.").arg(what, fault),
                      kTypeFile);
            return -1;
        }
        if (shape.dropped > 0
            && !d->report(kErrDamaged,
                          tr("%1 is damaged and was repaired: its page tree lists entries that are not "
                                         "pages (%2); they were left out.")
                              .arg(what)
                              .arg(shape.dropped),
                          kTypeFile | kWarning)) {
            d->inFailed = true;
            return -1;
        }
    } catch (const std::exception& e) {
        d->inFailed = true;
        d->fail(e, what);
        return -1;
    }
    d->in = pdf;
    d->inFile = second;
    d->inPath = local_file::decode(local_file::canonical(path));
    return 0;
}

int PdfEngine::ImportPDFFile(int destPage, double scaleX, double scaleY)
{
    Q_UNUSED(scaleX);
    Q_UNUSED(scaleY);
    if (!d->needOutput() || !d->needInput())
        return -1;
    const QString what = d->describe(d->inPath);
    try {
        const std::vector<QPDFObjectHandle> pages = d->in->getAllPages();
        if (!d->drain(*d->in, what))
            return -1;
        if (pages.empty()) {
            d->report(kErrNoPages, tr("%1 has no pages.").arg(what), kTypeFile);
            return -1;
        }
        const int n = int(pages.size());
        if (!d->adopted && d->pageCount() == 0 && destPage <= 1) {
            // The whole document becomes the output: its pages, annotations,
            // form fields, outlines and metadata stay as they are.
            d->page.reset();
            d->docFonts.clear();
            d->out = d->in;
            d->outFile = d->inFile;
            ++d->pagesVersion;
            d->adopted = true;
            d->adoptedPath = d->inPath;
            d->checkOutputIntents();
            return n;
        }
        QPDFObjectHandle before;
        const int count = d->pageCount();
        if (destPage >= 1 && destPage <= count)
            before = d->out->getAllPages().at(size_t(destPage - 1));
        for (int i = 0; i < n; ++i)
            d->copyPage(i, before);
        if (!d->drain(*d->in, what))
            return -1;
        return n;
    } catch (const std::exception& e) {
        d->fail(e, what);
        return -1;
    }
}

bool PdfEngine::CloseImportFile()
{
    d->closeInput();
    return true;
}

int PdfEngine::GetAnnotCount()
{
    if (!d->out)
        return 0;
    int count = 0;
    try {
        for (QPDFObjectHandle p : d->out->getAllPages()) {
            QPDFObjectHandle annots = p.getKey("/Annots");
            if (annots.isArray())
                count += annots.getArrayNItems();
        }
    } catch (const std::exception& e) {
        d->fail(e, tr("The annotations could not be counted"), false);
    }
    return count;
}

bool PdfEngine::FlattenAnnots(int64_t flags)
{
    Q_UNUSED(flags);
    if (!d->needOutput())
        return false;
    try {
        if (d->page && !d->endPage())
            return false;
        QPDFAcroFormDocumentHelper forms(*d->out);
        forms.generateAppearancesIfNeeded();
        const bool needAppearances = forms.getNeedAppearances();
        if (needAppearances)
            d->out->getRoot().getKey("/AcroForm").warnIfPossible(
                "document does not have updated appearance streams, so form fields will not be flattened");
        for (QPDFPageObjectHelper ph : QPDFPageDocumentHelper(*d->out).getAllPages()) {
            QPDFObjectHandle resources = ph.getAttribute("/Resources", true);
            if (!resources.isDictionary()) {
                resources = QPDFObjectHandle::newDictionary();
                ph.getObjectHandle().replaceKey("/Resources", resources);
            }
            d->flattenPage(ph, resources, forms, needAppearances);
        }
        if (!needAppearances)
            d->out->getRoot().removeKey("/AcroForm");
        return d->drain(*d->out, tr("The annotations"), true);
    } catch (const std::exception& e) {
        d->fail(e, tr("The annotations could not be flattened"), false);
        return false;
    }
}

bool PdfEngine::SetUseGlobalImpFiles(bool global)
{
    d->globalImp = global;
    return true;
}

int PdfEngine::GetInPageCount()
{
    if (!d->needInput())
        return -1;
    try {
        const int n = int(d->in->getAllPages().size());
        if (!d->drain(*d->in, d->describe(d->inPath)))
            return -1;
        return n;
    } catch (const std::exception& e) {
        d->fail(e, d->describe(d->inPath));
        return -1;
    }
}

int PdfEngine::ImportPDFPage(int page, double scaleX, double scaleY)
{
    Q_UNUSED(scaleX);
    Q_UNUSED(scaleY);
    if (!d->needOutput() || !d->needInput())
        return -1;
    try {
        if (!d->inputPageExists(page))
            return -1;
        if (d->page)
            d->endPage();
        d->copyPage(page - 1, QPDFObjectHandle());
        if (!d->drain(*d->in, d->describe(d->inPath)))
            return -1;
        return d->pageCount();
    } catch (const std::exception& e) {
        d->fail(e, d->describe(d->inPath));
        return -1;
    }
}

bool PdfEngine::Append()
{
    if (!d->needOutput())
        return false;
    try {
        if (d->page)
            d->endPage();
        QPDFObjectHandle p = QPDFObjectHandle::newDictionary();
        p.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
        p.replaceKey("/MediaBox", QPDFObjectHandle::newFromRectangle(QPDFObjectHandle::Rectangle(0, 0, 595.28, 841.89)));
        p.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
        p = d->out->makeIndirectObject(p);
        QPDFPageDocumentHelper(*d->out).addPage(QPDFPageObjectHelper(p), false);
        ++d->pagesVersion;
        d->openPage(d->pageCount() - 1);
        return true;
    } catch (const std::exception& e) {
        d->fail(e, tr("A new page"));
        return false;
    }
}

int PdfEngine::ImportPageEx(int page, double scaleX, double scaleY)
{
    Q_UNUSED(scaleX);
    Q_UNUSED(scaleY);
    if (!d->needOutput() || !d->needInput())
        return -1;
    if (!d->needPage())
        return -1;
    try {
        if (!d->inputPageExists(page))
            return -1;
        // The open page is replaced by the imported one; anything drawn on it
        // so far is kept for the new page.
        const QPDFObjectHandle old = d->page->page;
        const int index = d->page->index;
        std::string ops = std::move(d->page->ops);
        std::set<DocFont*> fonts = std::move(d->page->fonts);
        d->copyPage(page - 1, old);
        QPDFPageDocumentHelper(*d->out).removePage(QPDFPageObjectHelper(old));
        ++d->pagesVersion;
        d->openPage(index);
        d->page->ops = std::move(ops);
        d->page->fonts = std::move(fonts);
        if (!d->drain(*d->in, d->describe(d->inPath)))
            return -1;
        return index + 1;
    } catch (const std::exception& e) {
        d->fail(e, d->describe(d->inPath));
        return -1;
    }
}

bool PdfEngine::EditPage(int page)
{
    if (!d->needOutput())
        return false;
    try {
        if (d->page && !d->endPage())
            return false;
        const int n = d->pageCount();
        if (page < 1 || page > n) {
            d->report(kErrBadPage, tr("There is no page %1 in the document.").arg(page), kTypeUsage);
            return false;
        }
        d->openPage(page - 1);
        return true;
    } catch (const std::exception& e) {
        d->fail(e, tr("Page %1").arg(page));
        d->page.reset();
        return false;
    }
}

bool PdfEngine::EndPage()
{
    if (!d->needPage())
        return false;
    try {
        // Characters drawn as boxes on this page are told once, together.
        const bool goOn = d->reportMissing();
        return d->endPage() && goOn;
    } catch (const std::exception& e) {
        d->fail(e, tr("The stamp could not be added to the page"));
        d->page.reset();
        return false;
    }
}

int PdfEngine::GetOrientation()
{
    if (!d->needPage())
        return 0;
    return d->page->rotate;
}

bool PdfEngine::SetOrientationEx(int orientation)
{
    if (!d->needPage())
        return false;
    if (orientation % 90 != 0) {
        d->usage(tr("The orientation %1 is not a multiple of 90.").arg(orientation));
        return false;
    }
    const int o = normalisedRotation(orientation);
    const int before = d->coordRotation();
    if (o != d->page->rotate) {
        d->page->page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(o));
        d->page->rotate = o;
    }
    d->page->orientationSet = true;
    if (!d->page->ops.empty() && d->coordRotation() != before) {
        // Start the stamp's coordinates afresh in the new orientation.
        d->closeStamp(d->page->ops);
        d->emitStart();
    }
    return true;
}

double PdfEngine::GetPageWidth()
{
    return d->needPage() ? d->coordSize().width() : 0;
}

double PdfEngine::GetPageHeight()
{
    return d->needPage() ? d->coordSize().height() : 0;
}

bool PdfEngine::SetFillColor(int64_t color)
{
    d->gs.fill = color;
    if (d->page && !d->page->ops.empty())
        putColor(d->page->ops, color, "rg");
    return true;
}

bool PdfEngine::SetStrokeColor(int64_t color)
{
    d->gs.stroke = color;
    if (d->page && !d->page->ops.empty())
        putColor(d->page->ops, color, "RG");
    return true;
}

bool PdfEngine::SetLineWidth(double width)
{
    if (!(width >= 0)) {
        d->usage(tr("The line width %1 is not valid.").arg(width));
        return false;
    }
    d->gs.lineWidth = width;
    if (d->page && !d->page->ops.empty())
        putNums(d->page->ops, {width}, "w");
    return true;
}

bool PdfEngine::DrawCircle(double x, double y, double radius, int mode)
{
    const char* op = d->paintOperator(mode);
    if (!op)
        return false;
    std::string* s = d->ops();
    if (!s)
        return false;
    const double r = std::fabs(radius);
    const double k = 0.5522847498 * r;
    putNums(*s, {x + r, y}, "m");
    putNums(*s, {x + r, y + k, x + k, y + r, x, y + r}, "c");
    putNums(*s, {x - k, y + r, x - r, y + k, x - r, y}, "c");
    putNums(*s, {x - r, y - k, x - k, y - r, x, y - r}, "c");
    putNums(*s, {x + k, y - r, x + r, y - k, x + r, y}, "c");
    *s += "h ";
    *s += op;
    *s += '\n';
    return true;
}

bool PdfEngine::Rectangle(double x, double y, double width, double height, int mode)
{
    const char* op = d->paintOperator(mode);
    if (!op)
        return false;
    std::string* s = d->ops();
    if (!s)
        return false;
    putNums(*s, {x, y, width, height}, "re");
    *s += op;
    *s += '\n';
    return true;
}

bool PdfEngine::SaveGraphicState()
{
    std::string* s = d->ops();
    if (!s)
        return false;
    *s += "q\n";
    d->gsStack.push_back(d->gs);
    return true;
}

bool PdfEngine::RotateCoords(double angle, double originX, double originY)
{
    std::string* s = d->ops();
    if (!s)
        return false;
    const double a = angle * M_PI / 180.0;
    putNums(*s, {std::cos(a), std::sin(a), -std::sin(a), std::cos(a), originX, originY}, "cm");
    return true;
}

bool PdfEngine::RestoreGraphicState()
{
    if (d->gsStack.empty()) {
        d->usage(tr("There is no saved graphic state to restore."));
        return false;
    }
    std::string* s = d->ops();
    if (!s)
        return false;
    *s += "Q\n";
    d->gs = d->gsStack.back();
    d->gsStack.pop_back();
    return true;
}

bool PdfEngine::WriteAngleText(const QString& text, double angle, double x, double y, double radius, double yOrigin)
{
    Q_UNUSED(radius);
    Q_UNUSED(yOrigin);
    if (text.isEmpty())
        return true;
    if (!d->needPage())
        return false;
    if (!d->needFont())
        return false;
    try {
        const std::shared_ptr<const text_shaping::Line> shaped = d->shapeLine(text);
        const text_shaping::Line& line = *shaped;
        if (line.glyphs.empty())
            return true;
        for (char32_t cp : line.missing) {
            if (d->missingReported.insert(cp).second)
                d->missingPending.emplace_back(cp, d->faceName);
        }
        std::string* s = d->ops();
        // A line whose glyphs do not read back one by one as its characters
        // (ligatures, marks, reordered vowels) carries its text as typed.
        // Right-to-left text is left to the glyph map: readers put glyphs
        // shown in display order back into reading order themselves.
        const bool span = !line.plain && !line.rightToLeft;
        if (span) {
            *s += "/Span <</ActualText <FEFF";
            for (char32_t cp : line.text)
                putUtf16Hex(*s, cp);
            *s += ">>> BDC\n";
        }
        const double a = angle * M_PI / 180.0;
        *s += "BT\n";
        putNums(*s, {std::cos(a), std::sin(a), -std::sin(a), std::cos(a), x, y}, "Tm");

        // Glyphs of one font and one height are shown by one operator: Tj,
        // or TJ with the moves that put each glyph where the layout has it.
        const double size = d->fontSize;
        FontFace* current = nullptr;
        std::string shown;       // the operands being gathered
        bool moved = false;      // `shown` holds moves (TJ)
        double pen = 0;          // where the layout puts the next glyph's origin
        double at = 0;           // where the page's text position is
        double rise = 0;
        auto flush = [&] {
            if (shown.empty())
                return;
            if (moved) {
                *s += '[';
                *s += shown;
                *s += "] TJ\n";
            } else {
                *s += shown;
                *s += " Tj\n";
            }
            shown.clear();
            moved = false;
        };
        bool hexOpen = false;
        for (size_t i = 0; i < line.glyphs.size(); ++i) {
            const text_shaping::Glyph& g = line.glyphs[i];
            const double em = size / g.face->unitsPerEm();
            const double wantX = pen + g.dx * em;
            const double wantY = g.dy * em;
            if (g.face != current || wantY != rise) {
                if (hexOpen)
                    shown += '>';
                hexOpen = false;
                flush();
                if (g.face != current) {
                    DocFont* df = d->docFont(g.face);
                    d->page->fonts.insert(df);
                    *s += df->resName;
                    *s += ' ';
                    putNum(*s, size);
                    *s += " Tf ";
                    current = g.face;
                }
                if (wantY != rise) {
                    putNum(*s, wantY);
                    *s += " Ts ";
                    rise = wantY;
                }
            }
            if (std::abs(wantX - at) > 1e-6 && size != 0) {
                if (hexOpen)
                    shown += '>';
                hexOpen = false;
                putNum(shown, -(wantX - at) * 1000.0 / size);
                moved = true;
                at = wantX;
            }
            if (!hexOpen)
                shown += '<';
            hexOpen = true;
            putHex4(shown, g.gid);
            DocFont* df = d->docFont(g.face);
            const auto [known, fresh] = df->used.emplace(g.gid, g.chars);
            if (!fresh && known->second.empty())
                known->second = g.chars;
            // The page moves by the glyph's own width (the font's /W).
            at += g.face->advance(g.gid) * em;
            pen += g.advance * em;
        }
        if (hexOpen)
            shown += '>';
        flush();
        if (rise != 0)
            *s += "0 Ts\n";
        *s += "ET\n";
        if (span)
            *s += "EMC\n";
        return true;
    } catch (const std::exception& e) {
        d->fail(e, tr("The text could not be written"));
        return false;
    }
}

int PdfEngine::SetFont(const QString& name, int64_t style, double size, bool embed, int codePage)
{
    Q_UNUSED(embed);
    Q_UNUSED(codePage);
    d->fontSize = size;
    d->fontStyle = style;
    bool close = false;
    const std::optional<PdfSysFont> nearest = font_files::matchFamily(name, style, &close);
    PdfSysFont chosen;
    if (close && nearest) {
        chosen = *nearest;
    } else {
        d->fontRequest += 1;
        d->replacement.reset();
        d->inFontRequest = true;
        const int answer = OnFontNotFound(d->fontRequest, name, style, 0, false);
        d->inFontRequest = false;
        if (answer >= 0 && d->replacement) {
            chosen = *d->replacement;
        } else {
            if (!d->report(kErrFontNotFound, tr("The font \"%1\" is not installed.").arg(name), kTypeFont) ||
                !nearest) {
                d->face.reset();
                d->fontFailed = true;
                return -1;
            }
            chosen = *nearest;  // go on with the nearest installed font
        }
    }
    return d->selectFace(chosen) ? 0 : -1;
}

double PdfEngine::GetTextWidth(const QString& text)
{
    if (text.isEmpty())
        return 0;
    if (!d->needFont())
        return 0;
    double units = 0;
    FontFace* last = nullptr;
    double total = 0;
    const std::shared_ptr<const text_shaping::Line> shaped = d->shapeLine(text);
    for (const text_shaping::Glyph& g : shaped->glyphs) {
        if (g.face != last && last) {
            total += units * d->fontSize / last->unitsPerEm();
            units = 0;
        }
        last = g.face;
        units += g.advance;
    }
    if (last)
        total += units * d->fontSize / last->unitsPerEm();
    return total;
}

double PdfEngine::GetTextHeight(int align, const QString& text)
{
    Q_UNUSED(align);
    Q_UNUSED(text);
    if (!d->needFont())
        return 0;
    return d->fontSize;
}

double PdfEngine::GetDescent()
{
    if (!d->needFont())
        return 0;
    return double(d->face->descent()) * d->fontSize / d->face->unitsPerEm();
}

std::vector<PdfSysFont> PdfEngine::GetSysFontInfos()
{
    return font_files::installedFonts();
}

int PdfEngine::ReplaceFont(int font, const QString& name, int64_t style, bool nameIsFamily)
{
    Q_UNUSED(nameIsFamily);
    if (!d->inFontRequest || font != d->fontRequest) {
        d->usage(tr("No font request %1 is waiting for a replacement.").arg(font));
        return -1;
    }
    const std::optional<PdfSysFont> f = font_files::matchFamily(name, style);
    if (!f)
        return -1;
    d->replacement = f;
    return font;
}

int PdfEngine::ReplaceICCProfile(int colorSpace, const QString& file)
{
    if (colorSpace < 0 || colorSpace >= int(d->iccRequests.size())) {
        d->usage(tr("No colour space %1 is waiting for a profile.").arg(colorSpace));
        return -1;
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        d->report(kErrOpenFailed, tr("The colour profile \"%1\" cannot be read.").arg(file), kTypeColor);
        return -1;
    }
    const QByteArray data = f.readAll();
    if (data.size() < 128 || data.mid(36, 4) != "acsp") {
        d->report(kErrOpenFailed, tr("\"%1\" is not a colour profile.").arg(file), kTypeColor);
        return -1;
    }
    try {
        QPDFObjectHandle stream = d->iccRequests[size_t(colorSpace)];
        stream.replaceStreamData(data.toStdString(), QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
        return 0;
    } catch (const std::exception& e) {
        d->fail(e, tr("The colour profile"));
        return -1;
    }
}

QString PdfEngine::FontFilePath(const QString& family, int64_t style, int* faceIndex)
{
    const auto f = font_files::matchFamily(family, style);
    if (!f)
        return QString();
    if (faceIndex)
        *faceIndex = f->FaceIndex;
    return f->FilePath;
}

int PdfEngine::Error(int code, const QString& message, int type)
{
    Q_UNUSED(type);
    qCDebug(lcVellox).noquote() << QString::number(code) + QStringLiteral(": ") + message;
    return 0;
}

int PdfEngine::OnFontNotFound(int font, const QString& fontName, int64_t style, int stdFontIndex, bool isSymbolFont)
{
    Q_UNUSED(font);
    Q_UNUSED(fontName);
    Q_UNUSED(style);
    Q_UNUSED(stdFontIndex);
    Q_UNUSED(isSymbolFont);
    return -1;
}

int PdfEngine::OnReplaceICCProfile(int type, int colorSpace)
{
    Q_UNUSED(type);
    Q_UNUSED(colorSpace);
    return -1;
}

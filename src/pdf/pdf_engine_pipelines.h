#pragma once
// The engine's byte pipelines: a page's content scanned for its q/Q balance
// and for joining, the start of a stream, the source file read again at known
// offsets, page contents joined with their stamps when the document is
// written, and the output file.

// Use QPDF's std::shared_ptr interfaces only.
#define POINTERHOLDER_TRANSITION 4

#include "pdf/content_scan.h"
#include "pdf/flate_join.h"

#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>
#include <qpdf/Buffer.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace pdf_internal {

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
    // Why readers may not draw the content to its end (and so not draw what
    // follows it); None when they do.
    ContentScanner::Fault fault = ContentScanner::None;
};

// Feeds the decoded content of a page to `scanner`; `scan` tells whether the
// page's content can be joined with a stamp, and whether what follows it is
// drawn.
void scanContents(const std::vector<QPDFObjectHandle>& contents, ContentScanner& scanner, FlateReader& reader,
                  ContentScan& scan);

// The first `size` bytes of a stream's decoded data (fewer when it is
// shorter or cannot be decoded). Only as much as needed is decoded where the
// encoding allows it, and never more than `size` bytes are kept: a stream's
// start is all some checks need, and the whole may be huge.
std::string streamHead(QPDFObjectHandle stream, size_t size);

// Where the header of the PDF file `fd` ("%PDF-" and its version) starts:
// readers look for it in the first 1,024 bytes and count every offset the
// file gives from there, whatever comes before it (a byte-order mark, a
// mail or web header). 0 when there is none.
int64_t headerStart(int fd);

// A second handle on the file a document is read from, to read stored stream
// data again at its offset without disturbing the document's own reading.
// Offsets count from the file's header, as the document's own do.
// It also tells whether the file is still the one that was opened, as it
// was then: a document reads objects from its file until it is written, so a
// source written over or replaced in the meantime gives a copy made of two
// files.
class SourceFile
{
public:
    // `fd` is a descriptor of the file at `path`; `opened` its state when the
    // document began reading it. Without a path (a file opened from a
    // descriptor), the file is the one its descriptor reads, wherever it is
    // moved or whatever removes its name: only its content counts.
    SourceFile(int fd, std::string path, const struct stat& opened)
        : m_fd(fd), m_path(std::move(path)), m_opened(opened), m_header(headerStart(fd))
    {
    }
    ~SourceFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;

    // The `size` bytes at `offset` (from the header); false when they cannot
    // be read.
    bool read(int64_t offset, size_t size, std::string& bytes) const
    {
        return (readUpTo(offset, size, bytes) && bytes.size() == size) || size == 0;
    }

    // Up to `size` bytes at `offset` (from the header): fewer at the end of
    // the file; false when none can be read.
    bool readUpTo(int64_t offset, size_t size, std::string& bytes) const
    {
        bytes.resize(size);
        size_t done = 0;
        while (done < size) {
            const ssize_t n =
                ::pread(m_fd, bytes.data() + done, size - done, off_t(m_header + offset + int64_t(done)));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += size_t(n);
        }
        bytes.resize(done);
        return done > 0;
    }

    // The size of the file from its header on.
    int64_t size() const { return int64_t(m_opened.st_size) - m_header; }

    // The word at `offset` (past blanks), up to the next blank or
    // delimiter. With `number`, only when readers take it for a number, at
    // least in part: it begins with a digit, a sign or a point ("-.",
    // "1e308", "+.5"). Empty otherwise.
    std::string tokenAt(int64_t offset, bool number) const;

    // True while the file read is the one at the path, with the size, the
    // change and the modification times it had when it was opened.
    bool unchanged() const
    {
        struct stat now, named;
        if (::fstat(m_fd, &now) != 0)
            return false;
        if (m_path.empty())
            return sameContent(now, m_opened);
        return same(now, m_opened) && ::stat(m_path.c_str(), &named) == 0 && same(named, m_opened);
    }

private:
    static bool sameContent(const struct stat& a, const struct stat& b)
    {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size
            && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
    }
    // The change time also moves with a new name, a removal or other rights.
    static bool same(const struct stat& a, const struct stat& b)
    {
        return sameContent(a, b) && a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
    }

    int m_fd = -1;
    std::string m_path;
    struct stat m_opened;
    int64_t m_header = 0;
};

// What a write reports when a file it reads from changed during the run.
extern const char* const kSourceChanged;

// Page contents made when the document is written: the page's own content
// between q and Q, then the stamp, in one stream. The page's own compressed
// content is copied without being recompressed, and the stamp is kept as
// what it changes in the first page's stamp: a stamped page costs some dozen
// bytes here instead of its stamp's content and a stream of its own.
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
        // What follows it, the stamp: changes to the stamp of an earlier
        // page (see Change), and the bytes they put in, kept as they are
        // or, when there are many, packed.
        uint32_t like = 0;        // that stamp, in m_likes
        uint32_t firstChange = 0;
        uint32_t changes = 0;
        size_t ownAt = 0;         // in m_own, when kept as they are
        bool ownPacked = false;
        TextPack::Ref own;
    };

    explicit JoinedContents(std::shared_ptr<SourceFile> file);
    ~JoinedContents() override;

    // Records the content of the stream `og`; false when the stamp cannot be kept.
    bool add(QPDFObjGen og, Page page, std::string_view stamp);

    void provideStreamData(QPDFObjGen const& og, Pipeline* pipeline) override;

private:
    // A page's stamp that later pages' stamps are kept against: its bytes,
    // where each of its lines starts (then its size).
    struct Like
    {
        std::string text;
        std::vector<uint32_t> lines;
    };
    // The bytes [from, to) of a page's stamp of m_likes, replaced by the
    // next `length` bytes of the page's own.
    struct Change
    {
        uint32_t from = 0;
        uint32_t to = 0;
        uint32_t length = 0;
    };
    // The changes that turn `like` into `stamp`, added to m_changes; the
    // bytes they put in are appended to `own`.
    void diff(const Like& like, std::string_view stamp, std::string& own);
    // The bytes [from, to) of m_likes[like], compressed once for all the
    // pages that keep them; nullptr when too many runs are kept already.
    const PackedText* packedRange(size_t like, size_t from, size_t to);

    std::shared_ptr<SourceFile> m_file;
    std::map<QPDFObjGen, Page> m_pages;
    // The stamps of a run differ from page to page in a few bytes of a few
    // lines (the number, a position that centres it): each page keeps only
    // those, against the stamp of the first page or of a later page that
    // differs much from it (a number of more digits that makes the stamp
    // larger, another page size), and the runs it shares with that stamp
    // between them are compressed once and copied into each page's stream.
    std::vector<Like> m_likes;
    size_t m_lastLike = 0;               // the one the last page was kept against
    size_t m_misses = 0;                 // pages in a row unlike all of them, see add()
    std::vector<Change> m_changes;
    std::string m_own;                   // the short own bytes of all pages
    TextPack m_stamps;                   // the long ones
    std::map<std::tuple<size_t, size_t, size_t>, PackedText> m_packed;
    z_stream m_deflater{};
    bool m_deflaterOk = false;
};

}  // namespace pdf_internal

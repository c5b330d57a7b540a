// Opening a source file and the checks it must pass before any of its pages
// is taken: what it is (a regular file, not empty), what QPDF read and
// repaired, the shape of its page tree (depth, repeats, entries that are no
// pages, annotations, pages that cannot be read), an object read from the
// place the file gives for its cross-reference table, and the page count
// readers show. Each page is then judged (page_verdicts.cpp).
#include "pdf/pdf_engine_impl.h"

#include "base/log.h"
#include "pdf/file_source.h"
#include "pdf/local_file.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <sys/stat.h>
#include <unistd.h>

using namespace pdf_internal;

namespace {

// The PDF library walks the page tree recursively, so a tree nested deeper
// than any real one (damaged or hostile) would exhaust the stack; real trees
// are a handful of levels deep.
constexpr int kMaxPageTreeDepth = 1000;
// A page listed again in the tree becomes a page of its own (a copy) for the
// PDF library. A damaged file may repeat a few; a file that repeats one small
// page object thousands of times would cost time and memory out of all
// proportion to its size.
constexpr int kMaxRepeatedPages = 10000;
// Bytes between where the table says an object is ("12 0 obj") and where
// its value begins, at the most: the object's numbers, white space.
constexpr qpdf_offset_t kObjectHeaderRoom = 64;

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
    int64_t unreadablePage = 0; // the first entry (from 1, counted as a page) whose object is there but cannot be read
    int misplaced = 0;          // nodes whose /Parent is not the node that lists them
    int64_t freedPage = 0;      // the first entry (from 1, counted as a page) naming an object the table marks free
    QPDFObjGen freed;           // that object
};

// The shape of the page tree of `pdf`, walked without recursion; the walk
// stops once past any of the limits above. Entries of /Kids that are not
// dictionaries are left out of the tree: no reader can show them as pages.
// An entry whose object the file holds but that cannot be read, or only as
// QPDF repaired it (a damaged dictionary), is counted apart: readers may
// still show a page there, their own way.
// True when `dict`, just read with warnings, shows the marks of QPDF's
// rebuilding: a key it made up for a value that had none (/QPDFFake…), or
// a key it gave null, the dictionary having ended before its value.
bool rebuiltDictionary(QPDFObjectHandle dict)
{
    for (auto& [key, value] : dict.getDictAsMap()) {
        if (key.rfind("/QPDFFake", 0) == 0 || value.isNull())
            return true;
    }
    return false;
}

int pageListedAs(QPDF& pdf, QPDFObjGen og);

// `tableRebuilt`: the file's cross-reference table was rebuilt;
// `warnedObjects`: the objects (and object streams) QPDF warned about so
// far, to which the walk adds those it reads with warnings.
PageTreeShape pageTreeShape(QPDF& pdf, bool tableRebuilt, std::set<int>& warnedObjects)
{
    struct Entry
    {
        QPDFObjectHandle node;
        int depth;
        bool unreadable;
    };
    std::vector<Entry> pending{{pdf.getRoot().getKey("/Pages"), 1, false}};
    std::set<QPDFObjGen> seen;
    std::optional<std::map<QPDFObjGen, QPDFXRefEntry>> stored;  // the objects the file holds
    // The objects the cross-reference table lists, in use or free.
    QPDFObjectHandle sizeObject = pdf.getTrailer().getKey("/Size");
    const int64_t size = sizeObject.isInteger() ? sizeObject.getIntValue() : 0;
    PageTreeShape shape;
    int64_t pages = 0;
    // QPDF's warnings are taken as they come, so that those on reading an
    // entry are known, and the objects they concern noted (an object
    // stream is read once, with its warnings, for all the objects it
    // holds); they are given back after the walk.
    std::vector<QPDFExc> held;
    // True when QPDF holds `o` as it read it elsewhere than where the
    // rebuilt table has it: where the lost table was said to be, QPDF reads
    // an object ("13 0 obj" read there as "3 0 obj", say) and keeps it.
    const auto readElsewhere = [&](QPDFObjectHandle o) {
        if (!o.isIndirect())
            return false;
        if (!stored)
            stored = pdf.getXRefTable();
        const auto entry = stored->find(o.getObjGen());
        const qpdf_offset_t read = o.getParsedOffset();
        if (entry == stored->end() || entry->second.getType() != 1 || read < 0)
            return false;
        return read < entry->second.getOffset() || read > entry->second.getOffset() + kObjectHeaderRoom;
    };
    const auto takeWarnings = [&] {
        if (!pdf.anyWarnings())
            return false;
        for (QPDFExc& w : pdf.getWarnings()) {
            noteWarned(warnedObjects, w);
            held.push_back(std::move(w));
        }
        return true;
    };
    while (!pending.empty() && shape.depth <= kMaxPageTreeDepth && shape.repeated <= kMaxRepeatedPages
           && shape.annotations <= kMaxDocumentAnnotations && shape.pageAnnotations <= kMaxPageAnnotations) {
        auto [node, depth, unreadable] = pending.back();
        pending.pop_back();
        // Readers take an entry without /Kids for a page whatever its /Type
        // says, and so does QPDF, which marks it as one: old writers leave
        // /Type out of sound pages. But where the table was rebuilt, such an
        // object, or one QPDF read elsewhere than where the table has it,
        // may not be the one readers read there (QPDF keeps what it found
        // where the lost table was said to be, when that was an object): the
        // page cannot be read.
        if (unreadable
            || (tableRebuilt && depth > 1 && node.isDictionary() && !node.hasKey("/Kids")
                && (!node.getKey("/Type").isNameAndEquals("/Page") || readElsewhere(node)))) {
            ++pages;
            if (!shape.unreadablePage)
                shape.unreadablePage = pages;
            continue;
        }
        shape.depth = std::max(shape.depth, depth);
        // Readers take an entry whose /Type is /Page for a page, whatever
        // else it holds; QPDF would take one that has /Kids for a node, drop
        // it as a page and list what its /Kids hold instead.
        bool listsKids = node.isDictionary() && node.hasKey("/Kids");
        if (depth > 1 && listsKids && node.getKey("/Type").isNameAndEquals("/Page")) {
            node.removeKey("/Kids");
            listsKids = false;
        }
        const bool isPage = node.isDictionary() && !listsKids;
        QPDFObjectHandle kids = listsKids ? node.getKey("/Kids") : QPDFObjectHandle();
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
        std::vector<Entry> next;
        next.reserve(items.size());
        const size_t listed = items.size();
        for (QPDFObjectHandle k : items) {
            takeWarnings();
            const bool dictionary = k.isDictionary();
            const bool warned = takeWarnings();
            // An entry kept in an object stream that QPDF found damaged may
            // read otherwise in readers, which decode such a stream their own
            // way: where QPDF reads nothing, or no page, they may show pages.
            bool inDamagedStream = false;
            if (k.isIndirect() && !warnedObjects.empty()) {
                if (!stored)
                    stored = pdf.getXRefTable();
                const auto entry = stored->find(k.getObjGen());
                inDamagedStream = entry != stored->end() && entry->second.getType() == 2
                                  && warnedObjects.count(entry->second.getObjStreamNumber());
            }
            if (dictionary && k.isIndirect() && (warned || inDamagedStream) && rebuiltDictionary(k)) {
                // A dictionary that QPDF could read only by rebuilding it:
                // readers make their own of it, up to reading into the next
                // object.
                next.push_back({k, depth + 1, true});
            } else if (dictionary) {
                QPDFObjectHandle parent = k.getKey("/Parent");
                if (node.isIndirect() && (!parent.isIndirect() || parent.getObjGen() != node.getObjGen()))
                    ++shape.misplaced;
                next.push_back({k, depth + 1, false});
            } else if (k.isIndirect()) {
                // An object the file holds that could not be read is
                // damaged, not absent; so is a stream where a page should
                // stand (in a damaged file, readers can find the page under
                // that number where QPDF found the stream), and any object
                // that is no page where the table was rebuilt (QPDF keeps
                // what it found where the lost table was said to be). An
                // object read as null is passed by, as readers do.
                if (!stored)
                    stored = pdf.getXRefTable();
                if (stored->count(k.getObjGen()) && (k.isStream() || warned || inDamagedStream || tableRebuilt))
                    next.push_back({k, depth + 1, true});
                // An object the table marks free (one it lists below its
                // size, as no object in use): an update removed the page
                // and left it in the tree. Poppler looks for the page in the
                // file and shows it (or a blank page), MuPDF shows a blank
                // page, Ghostscript stops there.
                else if (!tableRebuilt && !shape.freedPage && k.isNull() && !stored->count(k.getObjGen())
                         && k.getObjectID() < size) {
                    shape.freed = k.getObjGen();
                    shape.freedPage = std::max(pageListedAs(pdf, shape.freed), 1);
                }
            }
        }
        items.erase(std::remove_if(items.begin(), items.end(), [](QPDFObjectHandle k) { return !k.isDictionary(); }),
                    items.end());
        if (items.size() != listed) {
            shape.dropped += int(listed - items.size());
            kids.setArrayFromVector(items);
        }
        // Last in, first out: pushed in reverse so that pages are met in order.
        for (auto it = next.rbegin(); it != next.rend(); ++it)
            pending.push_back(*it);
    }
    takeWarnings();
    for (const QPDFExc& w : held)
        pdf.warn(w);
    return shape;
}

// Where the header of an object ("12 0 obj") begins at `offset` of `file`,
// past blanks, as the PDF library reads one there; the object it names.
struct ObjectHeader
{
    int64_t at = -1;  // -1: no header there
    QPDFObjGen og;
};

ObjectHeader objectHeaderAt(const SourceFile& file, int64_t offset)
{
    std::string bytes;
    if (!file.readUpTo(offset, 64, bytes))
        return {};
    const auto blank = [&bytes](size_t i) { return i < bytes.size() && std::strchr(" \t\r\n\f", bytes[i]) && bytes[i]; };
    const auto number = [&bytes](size_t& i, int64_t& value) {
        const size_t from = i;
        value = 0;
        while (i < bytes.size() && i - from < 10 && bytes[i] >= '0' && bytes[i] <= '9')
            value = value * 10 + (bytes[i++] - '0');
        return i > from;
    };
    size_t i = 0;
    while (blank(i) || (i < bytes.size() && bytes[i] == '\0'))
        ++i;
    const size_t start = i;
    int64_t id = 0, generation = 0;
    if (!number(i, id) || !blank(i))
        return {};
    while (blank(i))
        ++i;
    if (!number(i, generation) || !blank(i))
        return {};
    while (blank(i))
        ++i;
    if (bytes.compare(i, 3, "obj") != 0
        || (i + 3 < bytes.size() && !blank(i + 3) && !std::strchr("<[(/%", bytes[i + 3])))
        return {};
    if (id < 1 || id > INT32_MAX || generation > 65535)
        return {};
    return {offset + int64_t(start), QPDFObjGen(int(id), int(generation))};
}

// An object that QPDF took from the place the file gives for its
// cross-reference table, while the table rebuilt from the file holds it
// elsewhere ("0 obj" where the file says the table starts, inside "13 0
// obj"). QPDF looks there for a table kept as a stream, reads whatever
// object stands there and keeps it under the number it bears, in place of
// the object the rebuilt table lists: a page, content or a font readers
// take from its own place. The warning (of QPDF's `warnings`) that it gave
// at that place and the object, or nothing when there is none.
std::optional<std::pair<QPDFExc, QPDFObjGen>> objectReadAtTheTablesPlace(QPDF& pdf, const SourceFile* file,
                                                                         const std::vector<QPDFExc>& warnings)
{
    if (!file)
        return std::nullopt;
    std::optional<std::map<QPDFObjGen, QPDFXRefEntry>> table;
    for (const QPDFExc& w : warnings) {
        if (w.getMessageDetail() != "xref not found")
            continue;
        const ObjectHeader header = objectHeaderAt(*file, w.getFilePosition());
        if (header.at < 0)
            continue;
        if (!table)
            table = pdf.getXRefTable();
        const auto entry = table->find(header.og);
        if (entry != table->end() && entry->second.getType() == 1
            && objectHeaderAt(*file, entry->second.getOffset()).at == header.at)
            continue;  // the very object the table lists
        return std::make_pair(w, header.og);
    }
    return std::nullopt;
}

// The page (from 1) that the page tree lists as the object `og`, its
// entries counted in order; 0 when it lists no such page.
int pageListedAs(QPDF& pdf, QPDFObjGen og)
{
    std::vector<std::pair<QPDFObjectHandle, int>> pending{{pdf.getRoot().getKey("/Pages"), 0}};
    std::set<QPDFObjGen> seen;
    int pages = 0;
    while (!pending.empty()) {
        auto [entry, depth] = pending.back();
        pending.pop_back();
        if (depth > 0 && entry.isIndirect() && entry.getObjGen() == og)
            return pages + 1;
        if (!entry.isDictionary())
            continue;
        QPDFObjectHandle kids = entry.getKey("/Kids");
        if (!kids.isArray()) {
            ++pages;
            continue;
        }
        if (depth >= kMaxPageTreeDepth || (entry.isIndirect() && !seen.insert(entry.getObjGen()).second))
            continue;
        std::vector<QPDFObjectHandle> items = kids.getArrayAsVector();
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            pending.emplace_back(*it, depth + 1);
    }
    return 0;
}

// The pages readers show by the count of the page tree's root: its whole
// part, when it is a number above 0 (readers then show that many pages of
// the tree, whatever it lists beyond); 0 when it is not. A word that
// begins as a number and goes on otherwise ("1.0e400", which QPDF keeps
// as a string) is read by readers as that number, the rest as a word of
// its own.
int shownPageCount(QPDF& pdf)
{
    QPDFObjectHandle count = pdf.getRoot().getKey("/Pages").getKey("/Count");
    double value = 0;
    if (count.isInteger()) {
        value = double(count.getIntValue());
    } else if (count.isReal()) {
        value = count.getNumericValue();
    } else if (count.isString()) {
        const std::string word = count.getStringValue();
        size_t end = word.find_first_not_of("0123456789");
        if (end > 0 && end != std::string::npos && word[end] == '.')
            end = word.find_first_not_of("0123456789", end + 1);
        if (end > 0 && end != std::string::npos && std::isalpha(static_cast<unsigned char>(word[end])))
            value = std::strtod(word.substr(0, end).c_str(), nullptr);
    }
    return value >= 1 && value < double(INT32_MAX) ? int(value) : 0;
}

// Makes the page tree of `pdf` what readers walk: each node's /Parent the
// node whose /Kids lists it, and the attributes pages inherit (MediaBox,
// CropBox, Rotate, Resources) taken along /Kids and set on every page.
void rebuildParentLinks(QPDF& pdf)
{
    pdf.pushInheritedAttributesToPage();
    std::vector<std::pair<QPDFObjectHandle, int>> pending{{pdf.getRoot().getKey("/Pages"), 1}};
    std::set<QPDFObjGen> seen;
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        if (depth > kMaxPageTreeDepth || (node.isIndirect() && !seen.insert(node.getObjGen()).second))
            continue;
        QPDFObjectHandle kids = node.getKey("/Kids");
        if (!node.isIndirect() || !kids.isArray())
            continue;
        for (QPDFObjectHandle k : kids.getArrayAsVector()) {
            if (!k.isDictionary())
                continue;
            QPDFObjectHandle parent = k.getKey("/Parent");
            if (!parent.isIndirect() || parent.getObjGen() != node.getObjGen())
                k.replaceKey("/Parent", node);
            pending.emplace_back(k, depth + 1);
        }
    }
}

}  // namespace

int PdfEngine::OpenImportFile(const QString& file, int pwdType, const QString& password)
{
    Q_UNUSED(pwdType);
    return openImport(file, std::nullopt, password);
}

int PdfEngine::OpenImportFile(int fd, const QString& name)
{
    return openImport(name, fd, QString());
}

int PdfEngine::openImport(const QString& file, std::optional<int> held, const QString& password)
{
    d->closeInput();
    const std::string path = local_file::absolute(local_file::encode(file));
    local_file::Info fi;
    struct stat heldState;
    if (!held) {
        fi = local_file::info(path);
    } else if (::fstat(*held, &heldState) == 0) {
        fi.exists = true;
        fi.isFile = S_ISREG(heldState.st_mode);
        fi.size = heldState.st_size;
    }
    const QString what = d->describe(file);
    if (file.isEmpty() || !fi.exists) {
        d->inFailed = true;
        d->report(kErrOpenFailed, PdfFinding{PdfFinding::FileMissing}, kTypeFile);
        return -1;
    }
    // Something other than a file (a folder, a device, a pipe) is never opened.
    const auto notAFile = [&] {
        d->inFailed = true;
        d->report(kErrOpenFailed, PdfFinding{PdfFinding::NotAFile}, kTypeFile);
        return -1;
    };
    if (!fi.isFile)
        return notAFile();
    if (fi.size == 0) {
        d->inFailed = true;
        d->report(kErrOpenFailed, PdfFinding{PdfFinding::EmptyFile}, kTypeFile);
        return -1;
    }
    auto pdf = std::make_shared<QPDF>();
    d->tableRebuilt = false;
    d->warnedObjects.clear();
    pdf->setSuppressWarnings(true);
    std::shared_ptr<SourceFile> second;
    try {
        // The file is opened here so that a second handle on the very same
        // file can read stored stream data again when the output is written,
        // and tell whether the file changed in the meantime. Opened without
        // waiting, so that a pipe put in its place is refused, not waited on.
        const int fd = held ? ::fcntl(*held, F_DUPFD_CLOEXEC, 0)
                             : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        struct stat opened;
        if (fd < 0 || ::fstat(fd, &opened) != 0) {
            const int error = errno;
            if (fd >= 0)
                ::close(fd);
            d->inFailed = true;
            PdfFinding found{PdfFinding::CannotOpen};
            found.detail = local_file::reason(error);
            d->report(kErrOpenFailed, found, kTypeFile);
            return -1;
        }
        if (!S_ISREG(opened.st_mode)) {
            ::close(fd);
            return notAFile();
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        const int again = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (again >= 0)
            second = std::make_shared<SourceFile>(again, held ? std::string() : path, opened);
        d->opening = second;
        pdf->processInputSource(std::make_shared<FileSource>(fd, path), password.toStdString().c_str());
    } catch (const std::exception& e) {
        for (const QPDFExc& w : pdf->getWarnings())
            qCDebug(lcVellox).noquote() << "qpdf:" << w.what();
        d->inFailed = true;
        d->fail(e, what);
        return -1;
    }
    std::vector<QPDFExc> warnings = pdf->getWarnings();
    // A trailer without /Size makes QPDF rebuild the table: where what it
    // rebuilt is the file's own table, readers (who read that table) find
    // the same objects, and nothing is told.
    const auto noSize = [](const QPDFExc& w) { return w.getMessageDetail() == "trailer dictionary lacks /Size key"; };
    if (second && std::any_of(warnings.begin(), warnings.end(), noSize)) {
        try {
            if (qpdf_notes::rebuiltAsGiven(*pdf, *second)) {
                warnings.erase(std::remove_if(warnings.begin(), warnings.end(),
                                              [&](const QPDFExc& w) {
                                                  return noSize(w)
                                                      || qpdf_notes::sort(w) == qpdf_notes::Sort::TableRebuilt;
                                              }),
                               warnings.end());
            }
        } catch (const std::exception&) {
        }
    }
    try {
        if (const auto misread = objectReadAtTheTablesPlace(*pdf, second.get(), warnings)) {
            d->inFailed = true;
            const auto [warning, og] = *misread;
            const int page = pageListedAs(*pdf, og);
            PdfFinding found{PdfFinding::TableHoldsOther};
            found.page = page;
            found.offset = warning.getFilePosition();
            found.object = og.getObj();
            found.generation = og.getGen();
            d->report(kErrDamaged, found, kTypeFile);
            return -1;
        }
    } catch (const std::exception& e) {
        d->inFailed = true;
        d->fail(e, what);
        return -1;
    }
    if (!d->repaired(*pdf, std::move(warnings), what)) {
        d->inFailed = true;
        return -1;
    }
    try {
        const PageTreeShape shape = pageTreeShape(*pdf, d->tableRebuilt, d->warnedObjects);
        PdfFinding fault;
        if (shape.depth > kMaxPageTreeDepth) {
            fault.kind = PdfFinding::PageTreeTooDeep;
            fault.limit = kMaxPageTreeDepth;
        } else if (shape.repeated > kMaxRepeatedPages) {
            fault.kind = PdfFinding::PagesRepeated;
            fault.limit = kMaxRepeatedPages;
        } else if (shape.pageAnnotations > kMaxPageAnnotations) {
            fault.kind = PdfFinding::PageAnnotations;
            fault.page = shape.crowdedPage;
            fault.limit = kMaxPageAnnotations;
        } else if (shape.annotations > kMaxDocumentAnnotations) {
            fault.kind = PdfFinding::DocumentAnnotations;
            fault.limit = kMaxDocumentAnnotations;
        } else if (shape.unreadablePage) {
            fault.kind = PdfFinding::PageUnreadable;
            fault.page = shape.unreadablePage;
        }
        if (fault.kind != PdfFinding::None) {
            d->inFailed = true;
            d->report(kErrDamaged, fault, kTypeFile);
            return -1;
        }
        if (shape.freedPage) {
            d->inFailed = true;
            PdfFinding freed = pageFinding(PdfFinding::PageFreed, int(shape.freedPage));
            freed.part = PdfFinding::PageTree;
            freed.object = shape.freed.getObj();
            freed.generation = shape.freed.getGen();
            d->report(kErrDamaged, freed, kTypeFile);
            return -1;
        }
        PdfFinding dropped{PdfFinding::NotPagesLeftOut, PdfFinding::Kept, PdfFinding::PageTree};
        dropped.count = shape.dropped;
        if (shape.dropped > 0 && !d->report(kErrDamaged, dropped, kTypeFile | kWarning)) {
            d->inFailed = true;
            return -1;
        }
        if (shape.misplaced > 0)
            rebuildParentLinks(*pdf);
        // The catalog listed as a page is none: QPDF would make it one.
        std::vector<QPDFObjectHandle> pages = pdf->getAllPages();
        const QPDFObjGen catalog = pdf->getRoot().getObjGen();
        for (size_t i = 0; i < pages.size(); ++i) {
            if (pages[i].getObjGen() == catalog) {
                d->inFailed = true;
                PdfFinding found{PdfFinding::CatalogAsPage};
                found.page = int(i + 1);
                d->report(kErrDamaged, found, kTypeFile);
                return -1;
            }
        }
        // A page tree that counts fewer pages than it lists: poppler and
        // MuPDF show as many as it counts (or none), Ghostscript all it
        // lists. Readers disagree on the pages: the file is refused.
        const int counted = shownPageCount(*pdf);
        if (counted > 0 && size_t(counted) < pages.size()) {
            d->inFailed = true;
            PdfFinding fewer{PdfFinding::PagesCountedFewer, PdfFinding::Refused, PdfFinding::PageTree};
            fewer.count = counted;
            fewer.limit = int64_t(pages.size());
            d->report(kErrDamaged, fewer, kTypeFile);
            return -1;
        }
        // Every page is judged as read, before anything in it is repaired.
        if (!d->judgePages(*pdf, second.get(), what)) {
            d->inFailed = true;
            return -1;
        }
    } catch (const std::exception& e) {
        d->inFailed = true;
        d->fail(e, what);
        return -1;
    }
    d->opening.reset();
    d->in = pdf;
    d->inFile = second;
    d->inPath = held ? file : local_file::decode(local_file::canonical(path));
    return 0;
}

// Page editing: the open page, its coordinates, and the stamp's content joined
// with the page's own when the page is closed.
#include "pdf/pdf_engine_impl.h"

#include "base/log.h"

#include <cstdio>
#include <cstring>
#include <qpdf/QPDFExc.hh>

using namespace pdf_internal;

namespace {

int normalisedRotation(long long r)
{
    r %= 360;
    if (r < 0)
        r += 360;
    return int((r + 45) / 90 % 4) * 90;
}

// The turn of `page` as poppler takes it: the nearest /Rotate, on the page
// or up its page tree, that is a whole number (90.0 counts for nothing),
// within 0..359; a turn that is not a quarter counts as none. `agreed` tells
// whether every reader takes the same: the nearest /Rotate of any kind is a
// whole multiple of 90 (or there is none).
int pageRotation(QPDFObjectHandle page, bool& agreed)
{
    std::optional<long long> whole;
    bool nearestIsWhole = true;
    bool first = true;
    std::set<QPDFObjGen> seen;
    for (QPDFObjectHandle node = page; node.isDictionary() && seen.size() < 1000;
         node = node.getKey("/Parent")) {
        if (node.isIndirect() && !seen.insert(node.getObjGen()).second)
            break;
        QPDFObjectHandle r = node.getKey("/Rotate");
        if (r.isNull())
            continue;
        if (first)
            nearestIsWhole = r.isInteger() && r.getIntValue() % 90 == 0;
        first = false;
        if (r.isInteger()) {
            whole = r.getIntValue();
            break;
        }
    }
    agreed = nearestIsWhole;
    if (!whole)
        return 0;
    long long turn = *whole % 360;
    if (turn < 0)
        turn += 360;
    return turn % 90 == 0 ? int(turn) : 0;
}

std::optional<Box> boxOf(QPDFObjectHandle h)
{
    if (!h.isRectangle())
        return std::nullopt;
    return enclosedBy(h.getArrayAsRectangle());
}

}  // namespace

void PdfEngine::Impl::openPage(int index)
{
    OpenPage p;
    p.index = index;
    p.page = out->getAllPages().at(size_t(index));
    QPDFPageObjectHelper ph(p.page);
    Box media;
    if (auto m = boxOf(ph.getMediaBox()))
        media = *m;
    p.media = media;
    Box box = media;
    if (auto c = boxOf(ph.getAttribute("/CropBox", false))) {
        Box i{std::max(c->x0, media.x0), std::max(c->y0, media.y0), std::min(c->x1, media.x1), std::min(c->y1, media.y1)};
        if (i.x1 > i.x0 && i.y1 > i.y0)
            box = i;
    }
    p.box = box;
    bool agreed = true;
    p.rotate = pageRotation(p.page, agreed);
    if (!agreed) {
        // Written as the whole number the stamp is placed for, so that
        // every reader turns the page alike.
        p.page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(p.rotate));
    }
    page = std::move(p);
    gsStack.clear();
    checkColorProfiles(ph);
}

// The open page's size in the stamp's coordinates: width and height
// change places when they follow a page turned on its side.
QSizeF PdfEngine::Impl::coordSize() const
{
    const Box& b = page->box;
    const int r = coordRotation();
    const QSizeF size(b.x1 - b.x0, b.y1 - b.y0);
    return (r == 90 || r == 270) ? size.transposed() : size;
}

PdfMatrix PdfEngine::Impl::pageMatrix() const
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

void PdfEngine::Impl::emitStart()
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
void PdfEngine::Impl::closeStamp(std::string& s)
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
std::string* PdfEngine::Impl::ops()
{
    if (!needPage())
        return nullptr;
    if (page->ops.empty()) {
        // The stamp starts with no path. The current path is not part of
        // the graphic state: a path the page built and never painted
        // outlives the Q that close the page's content, and the stamp's
        // first stroke or fill would paint it too; a clip the page asked
        // for (W) and never applied would take the stamp's first path.
        // Both are ended here, in a state of their own that Q then drops.
        page->ops = "q\nn\nQ\n";
        emitStart();
    }
    return &page->ops;
}

// Scans a page's content streams; a set of streams that other pages show
// too is scanned once for all of them.
void PdfEngine::Impl::scanPage(const std::vector<QPDFObjectHandle>& contents, ContentScanner& scanner, ContentScan& scan)
{
    std::vector<QPDFObjGen> key;
    for (const QPDFObjectHandle& s : contents)
        key.push_back(s.getObjGen());
    const bool cacheable = std::all_of(key.begin(), key.end(), [](const QPDFObjGen& og) { return og.isIndirect(); })
        && (key.size() > 1 || contentShared(key.front()));
    if (cacheable) {
        if (const auto it = scans.find(key); it != scans.end()) {
            scanner = it->second.first;
            scan = it->second.second;
            return;
        }
    }
    try {
        scanContents(contents, scanner, reader, scan);
    } catch (const std::exception& e) {
        // What readers make of content that cannot be read is unknown: it
        // is set apart from the stamp.
        scan = ContentScan();
        scan.fault = ContentScanner::Unreadable;
        qCDebug(lcVellox).noquote() << "page content not readable:" << e.what();
    }
    if (cacheable)
        scans.emplace(std::move(key), std::make_pair(scanner, scan));
}

// Ends the open page: isolates its own content and appends the stamp.
bool PdfEngine::Impl::endPage()
{
    OpenPage p = std::move(*page);
    page.reset();
    settleTexts(p.ops);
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
    int64_t sections = 0;  // marked-content sections left open, closed before the stamp
    const std::vector<QPDFObjectHandle> contents = ph.getPageContents();
    ContentScan scan;
    if (!contents.empty()) {
        ContentScanner content;
        scanPage(contents, content, scan);
        const int64_t surplusQ = std::max(0, -content.minDepth());
        before = 1 + surplusQ;
        after = std::max<int64_t>(1, before + content.finalDepth());
        sections = content.openSections();
        if (out->anyWarnings() && !drain(*out, documentName()))
            return false;
        if (before > kMaxIsolationDepth || after > kMaxIsolationDepth) {
            // No real page comes near this; a page that does is damaged or
            // hostile, and isolating it whole would cost without bound.
            before = std::min(before, kMaxIsolationDepth);
            after = std::min(after, kMaxIsolationDepth);
            if (!report(kErrDamaged, pageFinding(PdfFinding::StatesUnbalanced, p.index + 1, PdfFinding::Kept),
                        kTypeFile | kWarning))
                return false;
        }
        if (sections > kMaxIsolationDepth) {
            sections = kMaxIsolationDepth;
            if (!report(kErrDamaged, pageFinding(PdfFinding::SectionsUnbalanced, p.index + 1, PdfFinding::Kept),
                        kTypeFile | kWarning))
                return false;
        }
    }
    if (scan.fault != ContentScanner::None)
        return isolateContent(p, contents, scan.fault);
    std::string stamp = "\n";
    for (int64_t i = 0; i < after; ++i)
        stamp += "Q\n";
    // A section left open on a layer that is off would hide the stamp.
    for (int64_t i = 0; i < sections; ++i)
        stamp += "EMC\n";
    stamp += p.ops;
    if (scan.joinable && (joinInPlace(contents.front(), scan, int(before), stamp) ||
                          joinContents(p.page, contents.front(), scan, int(before), stamp)))
        return true;
    ph.addPageContents(prefixStream(before), true);
    ph.addPageContents(compressedStream(stamp), false);
    return true;
}

// Sets the page's own content apart, in a form drawn first, where readers do
// not draw it to its end (an unfinished token that would take in what
// follows, or an operator that stops them): what they make of it stays
// inside the form, as it shows without the stamp, and the stamp drawn after
// the form shows. One stream is taken as it is stored; several are joined,
// decoded, which fails (and the page takes no stamp) when one cannot be
// read.
bool PdfEngine::Impl::isolateContent(OpenPage& p, const std::vector<QPDFObjectHandle>& contents,
                                     ContentScanner::Fault fault)
{
    const PdfFinding::Kind why = fault == ContentScanner::MissingOperands ? PdfFinding::OperandsMissing
                                 : fault == ContentScanner::Unreadable    ? PdfFinding::ContentUndecodable
                                                                          : PdfFinding::ContentUnfinished;
    if (!report(kErrDamaged, pageFinding(why, p.index + 1, PdfFinding::Kept), kTypeFile | kWarning))
        return false;
    QPDFObjectHandle form;
    if (contents.size() == 1) {
        QPDFObjectHandle source = contents.front();
        const std::shared_ptr<Buffer> raw = source.getRawStreamData();
        form = QPDFObjectHandle::newStream(
            out.get(), std::string(reinterpret_cast<const char*>(raw->getBuffer()), raw->getSize()));
        for (const char* key : {"/Filter", "/DecodeParms"}) {
            QPDFObjectHandle value = source.getDict().getKey(key);
            if (!value.isNull())
                form.getDict().replaceKey(key, value);
        }
    } else {
        std::string data;
        for (QPDFObjectHandle s : contents) {
            const std::shared_ptr<Buffer> decoded = s.getStreamData(qpdf_dl_generalized);
            data.append(reinterpret_cast<const char*>(decoded->getBuffer()), decoded->getSize());
            data += '\n';
        }
        form = compressedStream(data);
    }
    QPDFObjectHandle dict = form.getDict();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    const Box& m = p.media;
    dict.replaceKey("/BBox", QPDFObjectHandle::newFromRectangle(QPDFObjectHandle::Rectangle(m.x0, m.y0, m.x1, m.y1)));
    QPDFPageObjectHelper ph(p.page);
    QPDFObjectHandle res = ph.getAttribute("/Resources", false);
    if (!res.isDictionary()) {
        res = QPDFObjectHandle::newDictionary();
        p.page.replaceKey("/Resources", res);
    }
    if (!res.isIndirect()) {
        // Shown by the page and by the form alike.
        res = out->makeIndirectObject(res);
        p.page.replaceKey("/Resources", res);
    }
    dict.replaceKey("/Resources", res);
    QPDFObjectHandle xobjects = res.getKey("/XObject");
    if (!xobjects.isDictionary()) {
        xobjects = QPDFObjectHandle::newDictionary();
        res.replaceKey("/XObject", xobjects);
    }
    std::string name = "/VxPage";
    for (int k = 1; xobjects.hasKey(name); ++k)
        name = "/VxPage_" + std::to_string(k);
    xobjects.replaceKey(name, form);
    p.page.replaceKey("/Contents", compressedStream("q\n" + name + " Do\nQ\n" + p.ops));
    ++pagesVersion;
    return true;
}

JoinedContents& PdfEngine::Impl::joinedContents()
{
    if (!joined)
        joined = std::make_shared<JoinedContents>(outFile);
    if (!flateName.isInitialized())
        flateName = QPDFObjectHandle::newName("/FlateDecode");
    return *joined;
}

// True when more than one page shows the content stream `og`.
bool PdfEngine::Impl::contentShared(QPDFObjGen og)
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
bool PdfEngine::Impl::joinInPlace(QPDFObjectHandle source, const ContentScan& scan, int opened, const std::string& stamp)
{
    if (!outFile || !scan.raw || source.getOwningQPDF() != out.get())
        return false;
    QPDFObjectHandle dict = source.getDict();
    if (dict.hasKey("/Type") || dict.hasKey("/Subtype") || contentShared(source.getObjGen()))
        return false;
    const int64_t offset = source.getParsedOffset();
    const size_t size = scan.raw->getSize();
    std::string stored;
    // An empty stream has no buffer at all: there is nothing to compare.
    if (offset < 0 || !outFile->read(offset, size, stored)
        || (size > 0 && std::memcmp(stored.data(), scan.raw->getBuffer(), size) != 0))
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
bool PdfEngine::Impl::joinContents(QPDFObjectHandle pageObj, QPDFObjectHandle source, const ContentScan& scan, int opened,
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
QPDFObjectHandle PdfEngine::Impl::compressedStream(const std::string& data)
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
QPDFObjectHandle PdfEngine::Impl::prefixStream(int64_t count)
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

// --- Public interface -------------------------------------------------------------------

bool PdfEngine::SetUseVisibleCoords(bool visible)
{
    d->visibleCoords = visible;
    return true;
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
        // A page that readers may show otherwise than the copy would is not
        // opened: the run names it rather than hand over a wrong copy.
        QPDFObjectHandle pageObject = d->out->getAllPages().at(size_t(page - 1));
        const PageVerdict* verdict = d->verdictOf(pageObject, page);
        if (!verdict)
            return false;
        if (verdict->refusal.kind != PdfFinding::None || verdict->refusalIfStamped.kind != PdfFinding::None) {
            d->report(kErrDamaged,
                      verdict->refusalIfStamped.kind == PdfFinding::None ? verdict->refusal : verdict->refusalIfStamped,
                      kTypeFile);
            return false;
        }
        d->openedPages.insert(pageObject.getObjGen());
        // A list of annotations that is not a list holds none, and readers
        // refuse to show the page at all.
        QPDFObjectHandle annots = pageObject.getKey("/Annots");
        if (!annots.isArray() && (annots.isIndirect() || !annots.isNull()))
            pageObject.removeKey("/Annots");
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

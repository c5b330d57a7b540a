// The output document: made, given its information, and written beside its
// target, then moved into place.
#include "pdf/pdf_engine_impl.h"

#include "base/log.h"
#include "base/memory.h"
#include "pdf/local_file.h"

#include <QRegularExpression>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <qpdf/QPDFWriter.hh>
#include <unistd.h>

using namespace pdf_internal;

void PdfEngine::Impl::resetOutput()
{
    page.reset();
    out.reset();
    adopted = false;
    adoptedPath.clear();
    outFd = -1;
    writtenTexts.clear();
    docFonts.clear();
    docInfo.clear();
    missingReported.clear();
    iccRequests.clear();
    iccChecked.clear();
    openedPages.clear();
    verdicts.clear();
    if (partsOf != in.get()) {
        parts.clear();
        partsOf = nullptr;
    }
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

// The PDF/A conformance a document's metadata (XMP) claims, in the
// namespace of the PDF/A identification schema: its part and level, as
// attributes of a description or as elements of their own.
namespace {

const QLatin1String kPdfaNamespace("http://www.aiim.org/pdfa/ns/id/");

struct ConformanceClaim
{
    QString claimed;  // "PDF/A-1B"; empty when the metadata claims none
    QString without;  // the metadata without the claim
};

ConformanceClaim conformanceClaim(const QString& xmp)
{
    ConformanceClaim claim;
    if (!xmp.contains(kPdfaNamespace))
        return claim;
    QString part, level;
    QString text = xmp;
    static const QRegularExpression declared(
        QStringLiteral("\\sxmlns:([A-Za-z_][\\w.-]*)\\s*=\\s*[\"']http://www\\.aiim\\.org/pdfa/ns/id/[\"']"));
    QStringList prefixes;
    for (const QRegularExpressionMatch& m : declared.globalMatch(text))
        prefixes << m.captured(1);
    for (const QString& prefix : prefixes) {
        const QString p = QRegularExpression::escape(prefix);
        const auto note = [&](const QString& name, const QString& value) {
            if (name == QLatin1String("part"))
                part = value.trimmed();
            else if (name == QLatin1String("conformance"))
                level = value.trimmed().toUpper();
        };
        // <pdfaid:part>1</pdfaid:part>, <pdfaid:part/>
        const QRegularExpression element(QStringLiteral("<%1:([\\w.-]+)(?:\\s[^>]*)?(?:/>|>([^<]*)</%1:\\1\\s*>)").arg(p));
        for (const QRegularExpressionMatch& m : element.globalMatch(text))
            note(m.captured(1), m.captured(2));
        text.remove(element);
        // pdfaid:part="1"
        const QRegularExpression attribute(QStringLiteral("\\s%1:([\\w.-]+)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')").arg(p));
        for (const QRegularExpressionMatch& m : attribute.globalMatch(text))
            note(m.captured(1), m.captured(2).isNull() ? m.captured(3) : m.captured(2));
        text.remove(attribute);
    }
    text.remove(declared);
    if (part.isEmpty())
        return claim;
    claim.claimed = QStringLiteral("PDF/A-") + part + level;
    claim.without = text;
    return claim;
}

}  // namespace

// A stamped copy is written as PDF 1.5 or later, with object streams, and
// carries a stamp drawn in device colours, with fonts of its own, and
// document information the metadata does not repeat: it does not keep to
// the PDF/A conformance its source may claim. The claim is taken out,
// and the rest of the metadata kept, so that the copy claims nothing it
// does not keep to; the user is told.
bool PdfEngine::Impl::dropConformanceClaim(const QString& what)
{
    QPDFObjectHandle metadata = out->getRoot().getKey("/Metadata");
    if (!metadata.isStream())
        return true;
    ConformanceClaim claim;
    try {
        const std::shared_ptr<Buffer> data = metadata.getStreamData(qpdf_dl_generalized);
        claim = conformanceClaim(QString::fromUtf8(reinterpret_cast<const char*>(data->getBuffer()),
                                                   qsizetype(data->getSize())));
    } catch (const std::exception& e) {
        // Metadata that cannot be decoded claims nothing readers can read.
        qCDebug(lcVellox).noquote() << "metadata not readable:" << e.what();
        return drain(*out, what);
    }
    if (claim.claimed.isEmpty())
        return true;
    metadata.replaceStreamData(claim.without.toStdString(), QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
    PdfFinding dropped{PdfFinding::ConformanceDropped, PdfFinding::Kept};
    dropped.word = claim.claimed;
    return report(PdfEngine::kErrConformance, dropped, kTypeFile | kWarning);
}

// True when `target` names the document being stamped or the file pages
// are imported from, under any of its names.
bool PdfEngine::Impl::isSourceFile(const std::string& target) const
{
    for (const QString& source : {adopted ? adoptedPath : QString(), in ? inPath : QString()}) {
        if (!source.isEmpty() && local_file::sameFile(target, local_file::encode(source)))
            return true;
    }
    return false;
}

// True when every file the output reads from is still the one opened,
// unchanged.
bool PdfEngine::Impl::sourcesUnchanged() const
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
void PdfEngine::Impl::fixPageCounts()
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

bool PdfEngine::Impl::writeFailed(const QString& why)
{
    PdfFinding found{PdfFinding::WriteFailed};
    found.detail = why;
    report(kErrWriteFailed, found, kTypeFile);
    return false;
}

bool PdfEngine::Impl::write()
{
    const std::string target = local_file::encode(outPath);
    // A file the caller opened is new and its own: only a file named by its
    // path can be a source.
    const bool given = outFd >= 0;
    if (!given && isSourceFile(target)) {
        report(kErrSameFile, PdfFinding{PdfFinding::SameFile}, kTypeFile);
        return false;
    }
    if (PdfEngine::beforeWriting)
        PdfEngine::beforeWriting();
    if (!checkUnopenedPages() || !finishFonts())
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
    std::string tmpPath;
    QString why;
    int fd = outFd;
    if (given && (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0))
        return writeFailed(local_file::reason(errno));
    const std::string folder = given ? std::string() : local_file::folderOf(target);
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
        // An embedded OpenType font program (CFF outlines) needs PDF 1.6.
        for (const auto& [key, font] : docFonts) {
            if (font->face->cff())
                w.setMinimumPDFVersion("1.6");
        }
        w.write();
        // The copy is made of what was read from the sources: it is only
        // sound when they are still the files that were opened, unchanged.
        if (!sourcesUnchanged())
            ok = sourceChanged();
        else
            ok = file.error() ? writeFailed(local_file::reason(file.error()))
                              : drain(*out, describe(adopted ? adoptedPath : outPath));
    } catch (const std::exception& e) {
        if (!sourcesUnchanged())
            sourceChanged();
        else
            fail(e, tr("%1 could not be written").arg(describe(outPath)));
    }
    // The data is on the disk before the file takes the target's name.
    if (ok && ::fsync(fd) != 0)
        ok = writeFailed(local_file::reason(errno));
    if (given)
        return ok;
    if (::close(fd) != 0 && ok)
        ok = writeFailed(local_file::reason(errno));
    if (ok && !local_file::rename(tmpPath, target, &why))
        ok = writeFailed(why);
    if (!ok)
        local_file::remove(tmpPath);
    return ok;
}

// --- Public interface -------------------------------------------------------------------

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
    return startOutput(local_file::decode(path), -1);
}

bool PdfEngine::CreateNewPDF(int fd, const QString& name)
{
    d->resetOutput();
    if (fd < 0) {
        d->report(kErrWriteFailed, tr("No output file was given."), kTypeFile | kTypeUsage);
        return false;
    }
    return startOutput(name, fd);
}

// An empty document that Close writes to the path, or into the open file fd
// when it is not -1.
bool PdfEngine::startOutput(const QString& name, int fd)
{
    try {
        auto pdf = std::make_shared<QPDF>();
        pdf->setSuppressWarnings(true);
        pdf->emptyPDF();
        d->out = pdf;
        d->outPath = name;
        d->outFd = fd;
        return true;
    } catch (const std::exception& e) {
        d->fail(e, tr("The new document"));
        d->resetOutput();
        return false;
    }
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
    // The document's objects are freed now: what the allocator keeps of them
    // goes back to the system.
    base::releaseFreedMemory();
    return ok;
}

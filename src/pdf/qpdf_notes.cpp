#include "pdf/qpdf_notes.h"

#include "pdf/pdf_engine_pipelines.h"

#include <cctype>
#include <map>
#include <qpdf/QPDF.hh>
#include <string>

namespace pdf_internal::qpdf_notes {

namespace {

bool startsWith(const std::string& text, const char* start)
{
    return text.rfind(start, 0) == 0;
}

bool has(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

}  // namespace

Sort sort(const QPDFExc& w)
{
    const std::string& detail = w.getMessageDetail();
    // QPDF marks as a page, or as a node, an entry of the page tree that does
    // not say what it is, as readers take it: old writers leave /Type out.
    // Where the object read may not be the one readers read (a rebuilt
    // table), the walk of the tree refuses the page.
    if (detail == "/Type key should be /Page but is not; overriding"
        || detail == "/Type key should be /Pages but is not; overriding")
        return Sort::NoDamage;
    // What QPDF notes in walking the form's fields is no damage: a widget
    // annotation the list of fields does not reach, a field reached twice,
    // an entry that is no field (passed by). Readers show the annotations,
    // and so does the copy. Nor is its note, in making a form's appearances
    // anew, that it left a button as it stands.
    if (has(detail, "not reachable from /AcroForm") || has(detail, "while traversing /AcroForm")
        || startsWith(detail, "ignoring attempt to set a checkbox field")
        || startsWith(detail, "ignoring attempt to set a radio button field"))
        return Sort::NoDamage;
    // A trailer whose /Size is not the highest object number plus one (as
    // pdfunite writes every merged file): readers read the table as it is.
    if (startsWith(detail, "reported number of objects"))
        return Sort::NoDamage;
    // A cross-reference stream longer than its length says (as some TeX
    // writers left it): its data decodes to its end all the same, and the
    // table read is the file's own, as readers read it.
    if (startsWith(w.getObject(), "xref stream")
        && (detail == "expected endstream" || startsWith(detail, "attempting to recover stream length")
            || startsWith(detail, "recovered stream length")))
        return Sort::NoDamage;
    if (detail == "file is damaged" || startsWith(detail, "Attempting to reconstruct cross-reference table"))
        return Sort::TableRebuilt;
    if (startsWith(detail, "dictionary has duplicated key"))
        return Sort::KeyTwice;
    if (startsWith(detail, "attempting to recover stream length")
        || startsWith(detail, "/Length key in stream dictionary is not an integer"))
        return Sort::StreamLength;
    if (startsWith(detail, "unknown token while reading object"))
        return Sort::UnknownToken;
    return Sort::Repair;
}

PdfFinding::Note note(const QPDFExc& w)
{
    const std::string& detail = w.getMessageDetail();
    switch (sort(w)) {
    case Sort::StreamLength:
        return PdfFinding::LengthWrong;
    case Sort::UnknownToken:
        return PdfFinding::UnknownWord;
    case Sort::KeyTwice:
        return PdfFinding::KeyTwice;
    default:
        break;
    }
    if (has(detail, "stream length") || has(detail, "expected endstream"))
        return PdfFinding::LengthWrong;
    if (has(detail, "expected endobj") || has(detail, "missing") || has(detail, "unexpected EOF")
        || has(detail, "treating as ") || has(detail, "unexpected )") || has(detail, "unexpected >"))
        return PdfFinding::EndMissing;
    if (has(detail, "object has offset") || has(detail, "expected n n obj") || has(detail, "object number")
        || has(detail, "generation"))
        return PdfFinding::NumberWrong;
    if (has(detail, "should be") || has(detail, "is not a") || has(detail, "not an integer")
        || has(detail, "invalid") || has(detail, "wrong type"))
        return PdfFinding::WrongType;
    if (has(detail, "decode") || has(detail, "inflate") || has(detail, "filter") || has(detail, "flate"))
        return PdfFinding::Undecodable;
    return PdfFinding::OtherNote;
}

bool aboutTable(const QPDFExc& w)
{
    const std::string& detail = w.getMessageDetail();
    for (const char* word : {"xref", "cross-reference", "reconstruct", "object stream", "file is damaged"}) {
        if (has(detail, word))
            return true;
    }
    return startsWith(w.getObject(), "xref stream");
}

PdfFinding::Kind failure(const std::exception& e)
{
    const auto* x = dynamic_cast<const QPDFExc*>(&e);
    const std::string detail = x ? x->getMessageDetail() : std::string(e.what());
    if (x && x->getErrorCode() == qpdf_e_password)
        return PdfFinding::Password;
    if (x && x->getErrorCode() == qpdf_e_system)
        return PdfFinding::CannotOpen;
    if (has(detail, "Loop detected in /Pages") || has(detail, "loop detected"))
        return PdfFinding::PageTreeLoop;
    if (has(detail, "unable to find trailer") || has(detail, "unable to find xref")
        || has(detail, "can't find startxref") || has(detail, "xref not found"))
        return PdfFinding::NoTable;
    if (has(detail, "unable to find /Root") || has(detail, "/Root"))
        return PdfFinding::NoCatalog;
    if (has(detail, "can't find PDF header"))
        return PdfFinding::NoHeader;
    return PdfFinding::Unreadable;
}

namespace {

// The entries of the file's own cross-reference tables (the last one and
// those it follows with /Prev), by object number: the offset of an object
// in use and its generation, or -1 for a free one. False when there is no
// such table where "startxref" says (a cross-reference stream included), or
// it cannot be read whole.
bool ownTable(const SourceFile& file, std::map<int, std::pair<int64_t, int>>& entries)
{
    const int64_t size = file.size();
    std::string tail;
    if (size <= 0 || !file.readUpTo(std::max<int64_t>(0, size - 1024), 1024, tail))
        return false;
    const size_t at = tail.rfind("startxref");
    if (at == std::string::npos)
        return false;
    int64_t offset = std::atoll(tail.c_str() + at + 9);
    // (A table beyond what any real file holds is not read.)
    constexpr int64_t kMaxTable = int64_t(64) << 20;
    for (int sections = 0; sections < 32; ++sections) {
        if (offset <= 0 || offset >= size || size - offset > kMaxTable)
            return false;
        std::string text;
        if (!file.readUpTo(offset, size_t(size - offset), text))
            return false;
        size_t p = 0;
        const auto blanks = [&] {
            while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p])))
                ++p;
        };
        const auto number = [&](int64_t& value) {
            blanks();
            const size_t from = p;
            value = 0;
            while (p < text.size() && std::isdigit(static_cast<unsigned char>(text[p])) && p - from < 18)
                value = value * 10 + (text[p++] - '0');
            return p > from;
        };
        blanks();
        if (text.compare(p, 4, "xref") != 0)
            return false;
        p += 4;
        for (;;) {
            blanks();
            if (text.compare(p, 7, "trailer") == 0)
                break;
            int64_t first = 0;
            int64_t count = 0;
            if (!number(first) || !number(count) || first < 0 || count < 0 || first + count > (int64_t(1) << 24))
                return false;
            for (int64_t i = 0; i < count; ++i) {
                int64_t where = 0;
                int64_t generation = 0;
                if (!number(where) || !number(generation))
                    return false;
                blanks();
                if (p >= text.size() || (text[p] != 'n' && text[p] != 'f'))
                    return false;
                const bool used = text[p++] == 'n';
                // (A later section, read first, holds the entry that counts.)
                entries.try_emplace(int(first + i), used ? where : -1, int(generation));
            }
        }
        // The trailer's /Prev, if any: the table before this one.
        const size_t end = text.find("startxref", p);
        const size_t prev = text.find("/Prev", p);
        if (prev == std::string::npos || prev > end)
            return true;
        offset = std::atoll(text.c_str() + prev + 5);
    }
    return false;
}

}  // namespace

bool rebuiltAsGiven(QPDF& pdf, const SourceFile& file)
{
    std::map<int, std::pair<int64_t, int>> own;
    if (!ownTable(file, own))
        return false;
    const std::map<QPDFObjGen, QPDFXRefEntry> rebuilt = pdf.getXRefTable();
    size_t inUse = 0;
    for (const auto& [og, entry] : rebuilt) {
        if (entry.getType() != 1)
            return false;
        const auto it = own.find(og.getObj());
        if (it == own.end() || it->second.first != entry.getOffset() || it->second.second != og.getGen())
            return false;
        ++inUse;
    }
    size_t ownInUse = 0;
    for (const auto& [number, entry] : own) {
        if (number > 0 && entry.first >= 0)
            ++ownInUse;
    }
    return inUse == ownInUse;
}

}  // namespace pdf_internal::qpdf_notes

// What QPDF's warnings about a file mean: the part of the document each
// concerns, which are no damage, which make readers take the file otherwise
// than a copy would hold it (a word that cannot be read, the length of an
// embedded font, a key given twice with other values), and the one caution
// that tells the others.
#include "pdf/pdf_engine_impl.h"

#include "base/log.h"

#include <cstdio>
#include <deque>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFTokenizer.hh>

using namespace pdf_internal;

namespace {

// The object that QPDF names in a warning ("object 12 0"); null when there
// is none.
QPDFObjectHandle warnedObject(QPDF& pdf, const std::string& object)
{
    int id = 0;
    int generation = 0;
    if (std::sscanf(object.c_str(), "object %d %d", &id, &generation) != 2 || id <= 0)
        return QPDFObjectHandle::newNull();
    return pdf.getObjectByID(id, generation);
}

// True when `o` is a page or a node of the page tree: their numbers are
// checked where they are used (the boxes, the turn) or written anew (the
// page counts).
bool inPageTree(QPDFObjectHandle o)
{
    if (!o.isDictionary())
        return false;
    QPDFObjectHandle type = o.getKey("/Type");
    return type.isNameAndEquals("/Page") || type.isNameAndEquals("/Pages");
}

// True when `o` is a font: readers that meet a word they do not know in
// its widths drop it, or all the widths, each their own way, so that the
// text is spaced otherwise than a copy holding QPDF's string would be.
bool isFont(QPDFObjectHandle o)
{
    return o.isDictionary() && o.getKey("/Type").isNameAndEquals("/Font");
}

// True when `o` is a font program (an embedded font file): the lengths of
// its parts, or the kind of program it holds.
bool isFontProgram(QPDFObjectHandle o)
{
    if (!o.isStream())
        return false;
    QPDFObjectHandle dict = o.getDict();
    QPDFObjectHandle subtype = dict.getKey("/Subtype");
    return dict.hasKey("/Length1") || subtype.isNameAndEquals("/Type1C") || subtype.isNameAndEquals("/CIDFontType0C")
        || subtype.isNameAndEquals("/OpenType");
}

}  // namespace

PdfFinding PdfEngine::Impl::readOtherwise(QPDF& pdf, const SourceFile* file, const QPDFExc& w, const QString& what)
{
    Q_UNUSED(what);
    PdfFinding found;
    found.detail = utf8(w.getMessageDetail());
    const PagePart* part = nullptr;
    partOf(pdf, w, found, &part);
    const qpdf_notes::Sort sorted = qpdf_notes::sort(w);
    if (sorted == qpdf_notes::Sort::StreamLength) {
        // Where QPDF had to find the end of a font program, readers
        // may end it elsewhere, and draw the text in a font of their
        // own where the copy holds the embedded one, or the other way.
        if (!isFontProgram(warnedObject(pdf, w.getObject())))
            return PdfFinding();
        found.kind = PdfFinding::FontLengthWrong;
        return found;
    }
    if (sorted != qpdf_notes::Sort::UnknownToken)
        return PdfFinding();
    QPDFObjectHandle o = warnedObject(pdf, w.getObject());
    // An object kept in an object stream: the offset is within the
    // stream's data, not the file, and the word cannot be read again. In
    // an object of a page, what readers make of it is unknown.
    if (!file)
        return PdfFinding();
    found.kind = PdfFinding::WordUnreadable;
    if (w.getFilename().find(" object stream ") != std::string::npos) {
        if (!part || inPageTree(o))
            return PdfFinding();
        return found;
    }
    found.offset = w.getFilePosition();
    const std::string number = file->tokenAt(w.getFilePosition(), true);
    if (!number.empty() && !inPageTree(o)) {
        found.kind = PdfFinding::NumberUnreadable;
        found.word = utf8(number);
        return found;
    }
    found.word = utf8(file->tokenAt(w.getFilePosition(), false));
    // (An object a font uses, such as its widths, is part of the font.)
    if (part && part->kind == PagePart::Font)
        return found;
    if (isFont(o)) {
        found.part = PdfFinding::Object;
        return found;
    }
    return PdfFinding();
}

bool PdfEngine::Impl::numbersReadAlike(QPDF& pdf, const std::vector<QPDFExc>& warnings, const QString& what)
{
    const SourceFile* file = &pdf == in.get() ? inFile.get() : &pdf == out.get() ? outFile.get() : nullptr;
    for (const QPDFExc& w : warnings) {
        const PdfFinding why = readOtherwise(pdf, file, w, what);
        if (why.kind != PdfFinding::None) {
            report(kErrDamaged, why, kTypeFile);
            return false;
        }
    }
    return true;
}

// --- Keys given twice ------------------------------------------------------------------

namespace {

// Reads the values of a dictionary's entries as written, token by token.
class WrittenDictionary
{
public:
    WrittenDictionary(std::shared_ptr<InputSource> input) : m_input(std::move(input)) {}

    // The values the dictionary whose entries begin at the input's
    // position gives `key`, each as written (its tokens, one space apart);
    // nullopt when the dictionary cannot be read to its end. `entries`
    // counts its entries, those of a key given again included.
    std::optional<std::vector<std::string>> valuesOf(const std::string& key, size_t& entries)
    {
        std::vector<std::string> values;
        entries = 0;
        for (;;) {
            const QPDFTokenizer::Token t = next();
            if (t.getType() == QPDFTokenizer::tt_dict_close)
                return values;
            if (t.getType() == QPDFTokenizer::tt_eof || t.getType() == QPDFTokenizer::tt_bad)
                return std::nullopt;
            // (Readers pass over a word where a key should be.)
            if (t.getType() != QPDFTokenizer::tt_name)
                continue;
            std::optional<std::string> value = valueFrom(next(), 0);
            if (!value)
                return std::nullopt;
            ++entries;
            if (t.getValue() == key)
                values.push_back(std::move(*value));
        }
    }

private:
    static constexpr int kMaxDepth = 64;
    static constexpr int kMaxTokens = 1000000;

    QPDFTokenizer::Token next()
    {
        if (!m_ahead.empty()) {
            QPDFTokenizer::Token t = m_ahead.front();
            m_ahead.pop_front();
            return t;
        }
        if (++m_read > kMaxTokens)
            return QPDFTokenizer::Token(QPDFTokenizer::tt_bad, std::string());
        return m_tokenizer.readToken(m_input, "dictionary", true);
    }

    const QPDFTokenizer::Token& peek(size_t i)
    {
        while (m_ahead.size() <= i) {
            ++m_read;
            m_ahead.push_back(m_read > kMaxTokens ? QPDFTokenizer::Token(QPDFTokenizer::tt_bad, std::string())
                                                  : m_tokenizer.readToken(m_input, "dictionary", true));
        }
        return m_ahead[i];
    }

    // The value that begins with `t`, as written.
    std::optional<std::string> valueFrom(const QPDFTokenizer::Token& t, int depth)
    {
        switch (t.getType()) {
        case QPDFTokenizer::tt_eof:
        case QPDFTokenizer::tt_bad:
        case QPDFTokenizer::tt_dict_close:
        case QPDFTokenizer::tt_array_close:
            return std::nullopt;
        case QPDFTokenizer::tt_integer:
            // A reference: two numbers and R.
            if (peek(0).getType() == QPDFTokenizer::tt_integer && peek(1).getType() == QPDFTokenizer::tt_word
                && peek(1).getValue() == "R") {
                std::string ref = t.getRawValue() + ' ' + next().getRawValue() + " R";
                next();
                return ref;
            }
            return t.getRawValue();
        case QPDFTokenizer::tt_dict_open:
        case QPDFTokenizer::tt_array_open: {
            if (depth >= kMaxDepth)
                return std::nullopt;
            const auto close = t.getType() == QPDFTokenizer::tt_dict_open ? QPDFTokenizer::tt_dict_close
                                                                           : QPDFTokenizer::tt_array_close;
            std::string written = t.getRawValue();
            for (;;) {
                const QPDFTokenizer::Token item = next();
                if (item.getType() == close)
                    return written + ' ' + item.getRawValue();
                std::optional<std::string> value = valueFrom(item, depth + 1);
                if (!value)
                    return std::nullopt;
                written += ' ' + *value;
            }
        }
        default:
            return t.getRawValue();
        }
    }

    std::shared_ptr<InputSource> m_input;
    QPDFTokenizer m_tokenizer;
    std::deque<QPDFTokenizer::Token> m_ahead;
    int m_read = 0;
};

}  // namespace

bool pdf_internal::keyGivenOtherValues(QPDF& pdf, const SourceFile* file, const QPDFExc& w)
{
    const std::string& detail = w.getMessageDetail();
    const std::string prefix = "dictionary has duplicated key ";
    const size_t end = detail.find(';');
    if (detail.rfind(prefix, 0) != 0 || end == std::string::npos || end <= prefix.size())
        return false;
    const std::string key = detail.substr(prefix.size(), end - prefix.size());
    // QPDF names the place where the dictionary's entries begin: in the
    // file, or, for an object kept in an object stream, in the stream's
    // data.
    std::string text;
    qpdf_offset_t offset = w.getFilePosition();
    const std::string& source = w.getFilename();
    const size_t stream = source.rfind(" object stream ");
    int number = 0;
    if (stream != std::string::npos) {
        if (std::sscanf(source.c_str() + stream, " object stream %d", &number) != 1 || number <= 0)
            return true;
        const std::shared_ptr<Buffer> data = pdf.getObjectByID(number, 0).getStreamData(qpdf_dl_generalized);
        text.assign(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    } else {
        if (!file)
            return true;
        // (A dictionary of a page's parts longer than a megabyte is not
        // read again: taken for written otherwise.)
        if (!file->readUpTo(offset, size_t(1) << 20, text))
            return true;
        offset = 0;
    }
    if (offset < 0 || size_t(offset) >= text.size())
        return true;
    auto input = std::make_shared<BufferInputSource>("dictionary", text);
    input->seek(offset, SEEK_SET);
    size_t entries = 0;
    const std::optional<std::vector<std::string>> values = WrittenDictionary(input).valuesOf(key, entries);
    if (!values)
        return true;
    if (std::adjacent_find(values->begin(), values->end(), std::not_equal_to<>()) == values->end())
        return false;
    // Poppler looks a key up from the last entry in a dictionary of fewer
    // than 32 entries, as QPDF keeps it; in a longer one, in the entries
    // sorted, where either may come first. It takes a page's fonts in the
    // order written, and draws with the first of a name.
    if (entries >= 32)
        return true;
    return std::any_of(values->begin(), values->end(), [&](const std::string& value) {
        int id = 0;
        int generation = 0;
        char r = 0;
        if (std::sscanf(value.c_str(), "%d %d %c", &id, &generation, &r) == 3 && r == 'R' && id > 0) {
            QPDFObjectHandle o = pdf.getObjectByID(id, generation);
            return o.isDictionary() && o.getKey("/Type").isNameAndEquals("/Font");
        }
        return value.rfind("<<", 0) == 0 && value.find("/Type /Font") != std::string::npos;
    });
}

// --- Reporting -------------------------------------------------------------------------

// The part of the document the warning `w` concerns: the part recorded for
// its object when the pages were judged, else what the object is, else
// (a warning about no object) the file's structure.
void PdfEngine::Impl::partOf(QPDF& pdf, const QPDFExc& w, PdfFinding& f, const PagePart** part) const
{
    if (part)
        *part = nullptr;
    const std::string& object = w.getObject();
    int id = 0;
    int generation = 0;
    if (std::sscanf(object.c_str(), "object %d %d", &id, &generation) == 2 && id > 0) {
        const QPDFObjGen og(id, generation);
        f.object = id;
        f.generation = generation;
        if (partsOf == &pdf) {
            if (const auto it = parts.find(og); it != parts.end()) {
                if (part)
                    *part = &it->second;
                it->second.describe(f);
                return;
            }
        }
        f.part = PdfFinding::Object;
        try {
            const QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
            const QPDFObjectHandle root = pdf.getTrailer().getKey("/Root");
            if (info.isIndirect() && info.getObjGen() == og)
                f.part = PdfFinding::Information;
            else if (root.isIndirect() && root.getObjGen() == og)
                f.part = PdfFinding::Catalog;
            else if (inPageTree(pdf.getObjectByID(id, generation)))
                f.part = PdfFinding::PageTree;
        } catch (const std::exception&) {
        }
        return;
    }
    f.part = object == "trailer"           ? PdfFinding::Trailer
             : qpdf_notes::aboutTable(w) ? PdfFinding::Structure
                                           : PdfFinding::NoPart;
}

// Reports the problems QPDF worked around since the last call as one
// warning about the file `what`, naming the parts they concern (a few of
// them, with what QPDF found); false when the handler asks to stop. A
// problem that makes readers take the file otherwise than a copy would
// hold it is reported as an error instead, and false returned.
bool PdfEngine::Impl::drain(QPDF& pdf, const QString& what)
{
    return repaired(pdf, pdf.getWarnings(), what);
}

void pdf_internal::noteWarned(std::set<int>& objects, const QPDFExc& w)
{
    // (A key given twice is read whole: nothing about it is damaged.)
    if (w.getMessageDetail().rfind("dictionary has duplicated key", 0) == 0)
        return;
    int id = 0;
    int generation = 0;
    if (std::sscanf(w.getObject().c_str(), "object %d %d", &id, &generation) == 2 && id > 0)
        objects.insert(id);
    // (QPDF names an object stream after the file, for the objects in it.)
    const std::string& file = w.getFilename();
    const size_t at = file.rfind(" object stream ");
    if (at != std::string::npos && std::sscanf(file.c_str() + at, " object stream %d", &id) == 1 && id > 0)
        objects.insert(id);
}

bool PdfEngine::Impl::repaired(QPDF& pdf, std::vector<QPDFExc> found, const QString& what)
{
    const SourceFile* file = &pdf == in.get()    ? inFile.get()
                             : &pdf == out.get() ? outFile.get()
                                                 : opening.get();
    std::vector<QPDFExc> warnings;
    for (QPDFExc& w : found) {
        qCDebug(lcVellox).noquote() << "qpdf:" << w.what();
        noteWarned(warnedObjects, w);
        const qpdf_notes::Sort sorted = qpdf_notes::sort(w);
        // What no reader shows otherwise gets no word.
        if (sorted == qpdf_notes::Sort::NoDamage)
            continue;
        // Readers rebuild it too, and then end streams where they found
        // "endstream" in doing so, whatever the lengths say.
        if (sorted == qpdf_notes::Sort::TableRebuilt
            && w.getMessageDetail().rfind("Attempting to reconstruct cross-reference table", 0) == 0)
            tableRebuilt = true;
        // A key given twice, read by QPDF as its last value: where readers
        // read it alike (the same values, or a short dictionary, where they
        // too take the last), it gets no word.
        if (sorted == qpdf_notes::Sort::KeyTwice && !keyGivenOtherValues(pdf, file, w))
            continue;
        warnings.push_back(std::move(w));
    }
    if (warnings.empty())
        return true;
    if (!numbersReadAlike(pdf, warnings, what))
        return false;
    // One finding a part repaired (a few parts), with the first thing QPDF
    // noted in it; a rebuilt table first, when it was, for what QPDF noted
    // of the table.
    constexpr size_t kNamedParts = 4;
    std::vector<PdfFinding> named;
    bool rebuilt = false;
    int problems = 0;
    for (const QPDFExc& w : warnings) {
        if (qpdf_notes::sort(w) == qpdf_notes::Sort::TableRebuilt) {
            rebuilt = true;
            continue;
        }
        ++problems;
        PdfFinding f;
        f.kind = PdfFinding::Repaired;
        f.outcome = PdfFinding::Kept;
        partOf(pdf, w, f);
        f.note = qpdf_notes::note(w);
        f.detail = utf8(w.getMessageDetail());
        const bool again = std::any_of(named.begin(), named.end(), [&](const PdfFinding& n) {
            return n.part == f.part && n.page == f.page && n.resource == f.resource && n.annotation == f.annotation
                && (f.part != PdfFinding::Object || n.object == f.object);
        });
        if (!again && named.size() < kNamedParts)
            named.push_back(f);
    }
    if (rebuilt || named.empty()) {
        named.erase(std::remove_if(named.begin(), named.end(),
                                   [](const PdfFinding& n) { return n.part == PdfFinding::Structure; }),
                    named.end());
        PdfFinding table;
        table.kind = PdfFinding::TableRebuilt;
        table.outcome = PdfFinding::Kept;
        table.part = PdfFinding::Structure;
        named.insert(named.begin(), table);
    }
    named.front().problems = problems;
    for (const PdfFinding& f : named) {
        if (!report(kErrDamaged, f, kTypeFile | kWarning))
            return false;
    }
    return true;
}

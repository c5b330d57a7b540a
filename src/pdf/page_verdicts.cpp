// The verdict on each page of a source file, made when the file is read and
// before anything in it is repaired: what QPDF repaired in a page's fonts,
// forms or annotations, fonts or content that cannot be read, content whose
// end readers may find elsewhere, a page box that cannot be read. Every step
// that touches a page goes by its verdict; a page refused is named.
#include "pdf/pdf_engine_impl.h"

#include <cstdio>
#include <qpdf/QPDFExc.hh>

using namespace pdf_internal;

namespace {

// The least width and height of a page box that shows anything: a box
// narrower or lower than a point (a damaged number, such as 1e-7) shows no
// stamp, however it is placed.
constexpr double kLeastShownSize = 1.0;

// A page box as the page gives it, on the page or up its page tree.
struct GivenBox
{
    QPDFObjectHandle value;   // null when none is given
    bool rectangle = false;   // four numbers
    std::optional<Box> box;   // what they enclose, when that has an area
};

GivenBox givenBox(QPDFPageObjectHelper& page, const char* key)
{
    GivenBox given;
    given.value = page.getAttribute(key, false);
    given.rectangle = given.value.isRectangle();
    if (given.rectangle)
        given.box = enclosedBy(given.value.getArrayAsRectangle());
    return given;
}

// True when a page box is given but cannot be read as a rectangle, is too
// small to show the stamp, or holds a whole number beyond 32 bits (which
// poppler does not take for a coordinate, and keeps another in its place).
bool unreadable(GivenBox& given)
{
    if (given.value.isNull())
        return false;
    if (!given.rectangle)
        return true;
    const std::optional<Box>& b = given.box;
    if (b && (b->x1 - b->x0 < kLeastShownSize || b->y1 - b->y0 < kLeastShownSize))
        return true;
    for (QPDFObjectHandle n : given.value.getArrayAsVector()) {
        if (n.isInteger() && (n.getIntValue() > INT32_MAX || n.getIntValue() < INT32_MIN))
            return true;
    }
    return false;
}

// The page box of `page` (on the page or up its page tree) that is given
// but cannot be read as a rectangle, a media box with no area, a box too
// small to show the stamp, or a crop box that readers bound each their own
// way: readers take such a page each their own way, or show nothing of the
// stamp on it, so where the stamp shows cannot be known.
// Nullptr when the boxes can be read.
const char* unreadableBox(QPDFObjectHandle page)
{
    QPDFPageObjectHelper ph(page);
    GivenBox media = givenBox(ph, "/MediaBox");
    if (unreadable(media))
        return "MediaBox";
    GivenBox crop = givenBox(ph, "/CropBox");
    if (unreadable(crop))
        return "CropBox";
    if (!media.value.isNull() && !media.box)
        return "MediaBox";
    // A crop box wider (or higher) than the media box: poppler takes the
    // media box's width (height) for it, other readers the part of it that
    // lies on the media box. Where those differ, so does where the stamp
    // shows.
    const std::optional<Box>& m = media.box;
    const std::optional<Box>& c = crop.box;
    if (m && c
        && ((c->x1 - c->x0 > m->x1 - m->x0 && (c->x0 > m->x0 || c->x1 < m->x1))
            || (c->y1 - c->y0 > m->y1 - m->y0 && (c->y0 > m->y0 || c->y1 < m->y1))))
        return "CropBox";
    return nullptr;
}

// True when `dict` holds a key that QPDF made up while reading it, for a
// value that followed no key: the dictionary is damaged, and QPDF's
// rebuilding of it is not what readers make of it.
bool rebuiltByQpdf(QPDFObjectHandle dict)
{
    for (const std::string& key : dict.getKeys()) {
        if (key.rfind("/QPDFFake", 0) == 0)
            return true;
    }
    return false;
}

// True when `font` (a font dictionary) names an embedded font program that
// reads as nothing: readers may still read one there, and draw with it.
bool unreadableProgram(QPDFObjectHandle font)
{
    QPDFObjectHandle descriptor = font.getKey("/FontDescriptor");
    if (!descriptor.isDictionary())
        return false;
    for (const char* key : {"/FontFile", "/FontFile2", "/FontFile3"}) {
        QPDFObjectHandle program = descriptor.getKey(key);
        if (program.isIndirect() && !program.isStream())
            return true;
    }
    return false;
}

// True when `o` is null as a reader takes it, the same as an entry left
// out: null itself, or a reference to an object that holds null or that
// the file does not hold, read without a warning. (An object QPDF read as
// null with a warning, one of `warned`, is damaged: readers may make
// something of what the file holds there.)
bool absent(QPDFObjectHandle o, const std::set<QPDFObjGen>& warned)
{
    return o.isNull() && !(o.isIndirect() && warned.count(o.getObjGen()));
}

// What was found of the resources and the fonts pages share, by object:
// each is judged once, whatever the number of pages that show it.
struct JudgedFonts
{
    std::unordered_map<QPDFObjGen, bool, ObjGenHash> resources;
    std::unordered_map<QPDFObjGen, bool, ObjGenHash> fonts;
};

// What `judge` finds of `o`, found once for an object of its own (one
// that pages may share).
template<typename Judge>
bool judgedOnce(QPDFObjectHandle o, std::unordered_map<QPDFObjGen, bool, ObjGenHash>& known, Judge judge)
{
    if (!o.isIndirect())
        return judge();
    const QPDFObjGen og = o.getObjGen();
    if (const auto it = known.find(og); it != known.end())
        return it->second;
    const bool found = judge();
    known.emplace(og, found);
    return found;
}

// True when `font`, an entry of a page's fonts, cannot be read, or only as
// QPDF rebuilt it, or names an embedded program that reads as nothing.
bool unreadableFont(QPDFObjectHandle font, const std::set<QPDFObjGen>& warned)
{
    if (absent(font, warned))
        return false;
    if (!font.isDictionary() || rebuiltByQpdf(font) || unreadableProgram(font))
        return true;
    // A composite font draws with the font it lists as its descendant.
    QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
    if (descendants.isNull())
        return false;
    if (!descendants.isArray())
        return true;
    for (QPDFObjectHandle d : descendants.getArrayAsVector()) {
        if (!d.isDictionary() || rebuiltByQpdf(d) || unreadableProgram(d))
            return true;
    }
    return false;
}

// The same for the fonts `resources` (a page's resources) lists, and for
// the resources themselves.
bool unreadableFontsIn(QPDFObjectHandle resources, const std::set<QPDFObjGen>& warned, JudgedFonts& judged)
{
    if (resources.isNull())
        return !absent(resources, warned);
    if (!resources.isDictionary() || rebuiltByQpdf(resources))
        return true;
    QPDFObjectHandle fonts = resources.getKey("/Font");
    if (fonts.isNull())
        return !absent(fonts, warned);
    if (!fonts.isDictionary() || rebuiltByQpdf(fonts))
        return true;
    for (auto& [name, font] : fonts.getDictAsMap()) {
        if (judgedOnce(font, judged.fonts, [&] { return unreadableFont(font, warned); }))
            return true;
    }
    return false;
}

// True when the fonts `page` names in its resources (or the resources
// themselves) cannot be read, or only as QPDF rebuilt them (`warned` are
// the objects QPDF warned about). Such a font is damaged: readers show its
// text in a font of their own, while a copy that keeps only what can be
// read, or QPDF's rebuilding, would lose the text.
bool unreadableFonts(QPDFObjectHandle page, const std::set<QPDFObjGen>& warned, JudgedFonts& judged)
{
    QPDFObjectHandle own = page.getKey("/Resources");
    if (own.isNull() && !absent(own, warned))
        return true;
    QPDFObjectHandle resources = QPDFPageObjectHelper(page).getAttribute("/Resources", false);
    return judgedOnce(resources, judged.resources, [&] { return unreadableFontsIn(resources, warned, judged); });
}

// The content streams of `page`; none when it lists content that cannot be
// read: an object that is missing, damaged beyond reading, or not a stream.
// Readers show such a page each their own way (nothing of it, or what they
// make of the damaged object), and a copy would keep neither.
std::optional<std::vector<QPDFObjectHandle>> readableContent(QPDFObjectHandle page)
{
    QPDFObjectHandle contents = page.getKey("/Contents");
    if (contents.isArray()) {
        std::vector<QPDFObjectHandle> items = contents.getArrayAsVector();
        for (QPDFObjectHandle& item : items) {
            if (!item.isStream())
                return std::nullopt;
        }
        return items;
    }
    if (contents.isStream())
        return std::vector<QPDFObjectHandle>{contents};
    if (contents.isIndirect() || !contents.isNull())
        return std::nullopt;
    return std::vector<QPDFObjectHandle>();
}

constexpr std::string_view kBlanks(" \t\r\n\f\0", 6);

// True when the word "endstream" follows, past blanks, the byte `end` of
// `file`: the keyword and nothing glued after it ("endstreamx" is another
// word, which readers pass by, reading on to the next "endstream"). With
// `ownLine`, it must also begin a line, as readers find it when they look
// for it in a damaged file: only blanks between it and an end of line, none
// of the data's own bytes, which they would join with it into another word
// or pass by.
bool endstreamAt(const SourceFile& file, int64_t end, bool ownLine)
{
    if (file.tokenAt(end, false) != "endstream")
        return false;
    if (!ownLine || end == 0)
        return true;
    // The byte before `end`, and the blanks up to the keyword, hold an end
    // of line.
    std::string head;
    if (!file.readUpTo(end - 1, 64, head))
        return false;
    return head.find_first_of("\r\n") < head.find_first_not_of(kBlanks, 1);
}

// True when one of a page's content streams `contents`, read from `file`
// (the file of `pdf`), has a wrong stored length and readers may end it elsewhere than
// QPDF: QPDF looks for the end from the start of the data, and ends the
// stream at the first "endstream" or "endobj"; readers look for
// "endstream" from where the length points, or, in a file whose table
// they rebuilt (`tableRebuilt`), for the first line that begins with it.
// Where the length points past QPDF's end in a sound table, or the keyword
// there is damaged, or does not begin a line, readers read on, into
// another object's stream, and draw that as well.
bool unsureContentEnd(const std::vector<QPDFObjectHandle>& contents, QPDF& pdf, const SourceFile* file,
                      bool tableRebuilt)
{
    if (!file)
        return false;
    for (QPDFObjectHandle s : contents) {
        // (A stream made here has no offset, or 0, where no object starts.)
        const int64_t offset = s.getParsedOffset();
        if (s.getOwningQPDF() != &pdf || offset <= 0)
            continue;
        // Most streams end where their /Length says; only the others are
        // read to learn where QPDF ended them.
        QPDFObjectHandle length = s.getDict().getKey("/Length");
        if (length.isInteger() && length.getIntValue() >= 0
            && endstreamAt(*file, offset + length.getIntValue(), false))
            continue;
        const std::shared_ptr<Buffer> raw = s.getRawStreamData();
        if (!raw || !endstreamAt(*file, offset + int64_t(raw->getSize()), true)
            || (!tableRebuilt && length.isInteger() && length.getIntValue() > int64_t(raw->getSize())))
            return true;
    }
    return false;
}

// The dictionary, of those QPDF ended at a key without a value
// (`endedEarly`), that holds the resources of `page`: the page itself
// (resources written in it), its resources, or one of their groups (its
// fonts); none when there is none.
std::optional<QPDFObjGen> resourcesEndedEarly(QPDFObjectHandle page, const std::set<QPDFObjGen>& endedEarly)
{
    const auto ended = [&](QPDFObjectHandle o) { return o.isIndirect() && endedEarly.count(o.getObjGen()); };
    // (In the page, the dictionary QPDF ended is the one given the null.)
    const auto givenNull = [](QPDFObjectHandle dict) {
        for (auto& [key, value] : dict.getDictAsMap()) {
            if (value.isNull() && !value.isIndirect())
                return true;
        }
        return false;
    };
    QPDFObjectHandle own = page.getKey("/Resources");
    if (ended(page) && own.isDictionary() && !own.isIndirect()) {
        bool found = givenNull(own);
        for (auto& [key, group] : own.getDictAsMap())
            found = found || (group.isDictionary() && !group.isIndirect() && givenNull(group));
        if (found)
            return page.getObjGen();
    }
    QPDFObjectHandle resources = QPDFPageObjectHelper(page).getAttribute("/Resources", false);
    if (ended(resources))
        return resources.getObjGen();
    if (resources.isDictionary()) {
        for (auto& [key, group] : resources.getDictAsMap()) {
            if (ended(group))
                return group.getObjGen();
        }
    }
    return std::nullopt;
}

PdfFinding boxDamaged(int page, const char* box)
{
    PdfFinding f = pageFinding(PdfFinding::BoxUnreadable, page, PdfFinding::RefusedIfStamped);
    f.key = QLatin1String(box);
    return f;
}

// The object a warning of QPDF names ("object 12 0"); none when it names
// no object.
std::optional<QPDFObjGen> warnedObjGen(const QPDFExc& w)
{
    int id = 0;
    int generation = 0;
    if (std::sscanf(w.getObject().c_str(), "object %d %d", &id, &generation) != 2 || id <= 0)
        return std::nullopt;
    return QPDFObjGen(id, generation);
}

}  // namespace

void PagePart::describe(PdfFinding& f) const
{
    f.page = page;
    f.resource = QString::fromStdString(resource);
    f.annotation = annotation;
    switch (kind) {
    case Page:
        f.part = PdfFinding::Page;
        break;
    case Content:
        f.part = PdfFinding::Content;
        break;
    case Resources:
        f.part = PdfFinding::Resources;
        break;
    case Font:
        f.part = PdfFinding::Font;
        break;
    case Form:
        f.part = PdfFinding::Form;
        break;
    case Annotation:
        f.part = annotation ? PdfFinding::Annotation : PdfFinding::Annotations;
        break;
    }
}

// Names the parts of page `number` (from 1) by their objects: its content,
// its resources, each font with every object it draws with (widths,
// encoding, descendants, descriptor and program, ToUnicode map), each
// annotation with its appearances. The objects are read here, so that
// what QPDF finds damaged in them is known with the page's verdict.
void PdfEngine::Impl::nameParts(QPDFObjectHandle page, int number)
{
    // True when `o` was not named before (a direct object always is new).
    // A stream's length kept as an object of its own is named with the
    // stream: QPDF names that object when it finds the stream's end
    // elsewhere than the length says.
    const auto name = [&](QPDFObjectHandle o, const PagePart& part) {
        if (!o.isIndirect())
            return true;
        if (!parts.try_emplace(o.getObjGen(), part).second)
            return false;
        if (o.isStream()) {
            QPDFObjectHandle length = o.getDict().getKey("/Length");
            if (length.isIndirect())
                parts.try_emplace(length.getObjGen(), part);
        }
        return true;
    };
    name(page, PagePart(PagePart::Page, number));
    const PagePart content(PagePart::Content, number);
    QPDFObjectHandle contents = page.getKey("/Contents");
    if (name(contents, content) && contents.isArray()) {
        for (QPDFObjectHandle item : contents.getArrayAsVector())
            name(item, content);
    }
    // The resources, and those of every form they draw: `owner` is the
    // page's resources, or the form.
    const auto nameResources = [&](const auto& self, QPDFObjectHandle resources, const PagePart& owner,
                                   int depth) -> void {
        if (!name(resources, owner) || !resources.isDictionary())
            return;
        for (auto& [key, group] : resources.getDictAsMap()) {
            if (!name(group, owner) || !group.isDictionary())
                continue;
            for (auto& [entry, value] : group.getDictAsMap()) {
                if (key == "/XObject") {
                    // A form is drawn as part of the page: what QPDF
                    // repaired in it (or gave up on), readers may draw
                    // otherwise. Only an image is taken for none.
                    if (value.isStream() && value.getDict().getKey("/Subtype").isNameAndEquals("/Image")) {
                        name(value, owner);
                        continue;
                    }
                    const PagePart form(PagePart::Form, number, entry.substr(1));
                    if (name(value, form) && value.isStream() && depth < 16)
                        self(self, value.getDict().getKey("/Resources"), form, depth + 1);
                    continue;
                }
                if (key != "/Font") {
                    name(value, owner);
                    continue;
                }
                // The font and the fonts it lists as descendants (a font
                // named before has had its own named).
                const PagePart font(PagePart::Font, number, entry.substr(1));
                if (!name(value, font) || !value.isDictionary())
                    continue;
                std::vector<QPDFObjectHandle> fonts{value};
                for (size_t i = 0; i < fonts.size() && i < 8; ++i) {
                    if (i > 0 && (!name(fonts[i], font) || !fonts[i].isDictionary()))
                        continue;
                    for (const char* uses : {"/Widths", "/W", "/W2", "/Encoding", "/ToUnicode", "/FontDescriptor",
                                             "/DescendantFonts", "/CharProcs", "/Resources"}) {
                        QPDFObjectHandle used = fonts[i].getKey(uses);
                        if (!name(used, font))
                            continue;
                        if (used.isArray() && std::string_view(uses) == "/DescendantFonts") {
                            for (QPDFObjectHandle d : used.getArrayAsVector())
                                fonts.push_back(d);
                        } else if (used.isDictionary() && std::string_view(uses) == "/FontDescriptor") {
                            for (const char* program : {"/FontFile", "/FontFile2", "/FontFile3"})
                                name(used.getKey(program), font);
                        }
                    }
                }
            }
        }
    };
    const PagePart resources(PagePart::Resources, number);
    nameResources(nameResources, QPDFPageObjectHelper(page).getAttribute("/Resources", false), resources, 0);
    // (Resources of its own that read as nothing give way to those up the
    // tree, and are named too.)
    name(page.getKey("/Resources"), resources);
    QPDFObjectHandle annots = page.getKey("/Annots");
    if (!name(annots, PagePart(PagePart::Annotation, number)) || !annots.isArray())
        return;
    int index = 0;
    for (QPDFObjectHandle a : annots.getArrayAsVector()) {
        const PagePart annotation(PagePart::Annotation, number, ++index);
        if (!name(a, annotation) || !a.isDictionary())
            continue;
        QPDFObjectHandle appearances = a.getKey("/AP");
        if (!name(appearances, annotation) || !appearances.isDictionary())
            continue;
        for (auto& [kind, look] : appearances.getDictAsMap()) {
            if (name(look, annotation) && look.isDictionary()) {
                for (auto& [state, stream] : look.getDictAsMap())
                    name(stream, annotation);
            }
        }
    }
}

// Judges every page of the import document as read, before anything in
// it is repaired: a font or an annotation that QPDF could read only by
// repairing it, fonts or content that cannot be read, content whose end
// readers may find elsewhere, a page box that cannot be read. What QPDF
// repaired elsewhere is told as one warning.
bool PdfEngine::Impl::judgePages(QPDF& pdf, const SourceFile* file, const QString& what)
{
    inVerdicts.clear();
    parts.clear();
    partsOf = &pdf;
    const std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
    for (size_t i = 0; i < pages.size(); ++i)
        nameParts(pages[i], int(i + 1));

    // What QPDF repaired in a page's fonts or annotations refuses the page:
    // the copy would hold QPDF's repair, readers show their own. The other
    // repairs are told.
    std::map<int, PdfFinding> refused;
    std::set<int> specific;  // pages refused for a reason readOtherwise gives
    std::set<QPDFObjGen> warned;
    // Dictionaries QPDF ended at a key without a value, which it gave null:
    // readers read on, taking what follows for more of the dictionary.
    std::set<QPDFObjGen> endedEarly;
    std::vector<QPDFExc> told;
    const auto sort = [&](std::vector<QPDFExc> warnings) {
        for (QPDFExc& w : warnings) {
            if (const std::optional<QPDFObjGen> og = warnedObjGen(w)) {
                warned.insert(*og);
                if (w.getMessageDetail().rfind("dictionary ended prematurely", 0) == 0)
                    endedEarly.insert(*og);
            }
            const PagePart* part = nullptr;
            PdfFinding where;
            partOf(pdf, w, where, &part);
            where.detail = QString::fromStdString(w.getMessageDetail());
            const PdfFinding otherwise = part ? readOtherwise(pdf, file, w, what) : PdfFinding();
            // A key given twice is read by QPDF as its last value, and so by
            // readers mostly: told, whatever the part (most writers that
            // repeat a key repeat its value). Where the values differ and
            // readers may take another (poppler draws with the first of a
            // page's fonts of one name), the page is refused.
            const bool repeatedKey = qpdf_notes::sort(w) == qpdf_notes::Sort::KeyTwice;
            if (repeatedKey && part && keyGivenOtherValues(pdf, file, w)) {
                const std::string& detail = w.getMessageDetail();
                const size_t keyAt = detail.find('/');
                where.kind = PdfFinding::KeyTwoValues;
                where.key = QString::fromStdString(detail.substr(keyAt, detail.find(';') - keyAt));
                refused.try_emplace(part->page, where);
                continue;
            }
            if (!part || repeatedKey
                || (otherwise.kind == PdfFinding::None && part->kind != PagePart::Font
                    && part->kind != PagePart::Annotation && part->kind != PagePart::Form)) {
                told.push_back(std::move(w));
                continue;
            }
            const int page = part->page;
            if (otherwise.kind != PdfFinding::None) {
                // (The reason readers take it otherwise tells most.)
                if (specific.insert(page).second) {
                    refused[page] = otherwise;
                    refused[page].page = page;
                }
                continue;
            }
            where.kind = PdfFinding::Repaired;
            where.note = qpdf_notes::note(w);
            refused.try_emplace(page, where);
        }
    };
    // An object of a page kept in an object stream that QPDF could not
    // decode (or that does not hold it) reads as nothing, while readers make
    // out what they can of the stream: the copy would lose what they show.
    // (Only a file QPDF found damaged is looked at.)
    if (pdf.anyWarnings()) {
        const std::map<QPDFObjGen, QPDFXRefEntry> table = pdf.getXRefTable();
        // (Read in the order of their numbers: a page refused for several
        // is named by the first.)
        std::vector<QPDFObjGen> inStreams;
        for (const auto& [og, part] : parts) {
            const auto entry = table.find(og);
            if (entry != table.end() && entry->second.getType() == 2)
                inStreams.push_back(og);
        }
        std::sort(inStreams.begin(), inStreams.end());
        for (const QPDFObjGen& og : inStreams) {
            if (!pdf.getObject(og).isNull())
                continue;
            const PagePart& part = parts.at(og);
            warned.insert(og);
            PdfFinding found{PdfFinding::InDamagedObjectStream};
            part.describe(found);
            found.object = og.getObj();
            found.generation = og.getGen();
            found.stream = table.at(og).getObjStreamNumber();
            refused.try_emplace(part.page, found);
        }
    }
    sort(pdf.getWarnings());
    JudgedFonts judgedFonts;
    for (size_t i = 0; i < pages.size(); ++i) {
        QPDFObjectHandle p = pages[i];
        const int number = int(i + 1);
        PageVerdict verdict;
        if (const auto it = refused.find(number); it != refused.end())
            verdict.refusal = it->second;
        else if (unreadableFonts(p, warned, judgedFonts))
            verdict.refusal = pageFinding(PdfFinding::FontsUnreadable, number);
        else if (const auto contents = readableContent(p); !contents || unsureContentEnd(*contents, pdf, file, tableRebuilt))
            verdict.refusal = pageFinding(PdfFinding::ContentUnreadable, number);
        if (const char* box = unreadableBox(p))
            verdict.refusalIfStamped = boxDamaged(number, box);
        inVerdicts[p.getObjGen()] = verdict;
    }
    // (Reading the pages' fonts and the content's ends may have found more.)
    const size_t refusedBefore = refused.size();
    const size_t specificBefore = specific.size();
    sort(pdf.getWarnings());
    if (refused.size() != refusedBefore || specific.size() != specificBefore) {
        for (size_t i = 0; i < pages.size(); ++i) {
            PageVerdict& verdict = inVerdicts[pages[i].getObjGen()];
            const auto it = refused.find(int(i + 1));
            if (it != refused.end() && (verdict.refusal.kind == PdfFinding::None || specific.count(it->first)))
                verdict.refusal = it->second;
        }
    }
    // Resources (or one group of them, such as the fonts) that QPDF ended at
    // a key without a value: readers take what follows for more of them (the
    // fonts given after the key, which the copy would lose, or what follows
    // the object), each their own way. Every page that shows them is
    // refused.
    if (!endedEarly.empty()) {
        for (size_t i = 0; i < pages.size(); ++i) {
            PageVerdict& verdict = inVerdicts[pages[i].getObjGen()];
            if (verdict.refusal.kind != PdfFinding::None)
                continue;
            if (const std::optional<QPDFObjGen> ended = resourcesEndedEarly(pages[i], endedEarly)) {
                PdfFinding f = pageFinding(PdfFinding::ResourcesEndedEarly, int(i + 1));
                const auto part = parts.find(*ended);
                if (part != parts.end())
                    part->second.describe(f);
                else
                    PagePart(PagePart::Resources, int(i + 1)).describe(f);
                f.page = int(i + 1);
                f.object = ended->getObj();
                f.generation = ended->getGen();
                verdict.refusal = f;
            }
        }
    }
    return repaired(pdf, std::move(told), what);
}

// The verdict on the output's page `page` (numbered `number`); nullptr,
// reported, for a page that was never judged: no step works on such a
// page.
const PageVerdict* PdfEngine::Impl::verdictOf(QPDFObjectHandle page, int number)
{
    const auto it = verdicts.find(page.getObjGen());
    if (it != verdicts.end())
        return &it->second;
    report(kErrInternal, tr("Page %1 was not checked before it was changed.").arg(number), kTypeUsage);
    return nullptr;
}

// Refuses the pages that go into the copy without being opened when
// their verdict refuses them: the copy would hold QPDF's repair of a font
// or of the content (nothing, for an object it cannot read), and readers
// would show the page otherwise than they show it in the source. False,
// with the page named, at the first such page.
bool PdfEngine::Impl::checkUnopenedPages()
{
    const std::vector<QPDFObjectHandle> pages = out->getAllPages();
    for (size_t i = 0; i < pages.size(); ++i) {
        QPDFObjectHandle p = pages[i];
        if (openedPages.count(p.getObjGen()))
            continue;
        const PageVerdict* verdict = verdictOf(p, int(i + 1));
        if (!verdict)
            return false;
        if (verdict->refusal.kind != PdfFinding::None) {
            report(kErrDamaged, verdict->refusal, kTypeFile);
            return false;
        }
    }
    return true;
}

#pragma once
// The engine's private state (PdfEngine::Impl) and what its parts share. Only
// the engine's own sources include this header; PdfEngine's methods and the
// Impl's are defined in the part they belong to:
//   pdf_engine.cpp            reporting, the engine's values and events
//   pdf_engine_open.cpp       importing pages, annotations, the split into pieces
//   pdf_engine_pages.cpp      page editing, joining the stamp with the page's content
//   pdf_engine_text.cpp       text: laid out, measured, cut into units, written
//   pdf_engine_fonts.cpp      fonts: chosen, missing characters told, embedded as subsets
//   pdf_engine_graphics.cpp   colours, shapes, graphic states, colour profiles
//   pdf_engine_write.cpp      the output document and its writing
//   pdf_engine_pipelines.*    the byte pipelines: content scans, joined content, output file
// The rules by which the engine refuses a source file or a page, or cautions
// that it was repaired, are in three parts of their own:
//   source_checks.cpp         opening a source file and the checks it must pass
//   page_verdicts.cpp         the verdict on each page, made as the file is read
//   damage_warnings.cpp       what QPDF's warnings mean: no damage, a refusal, or the repair caution

// Use QPDF's std::shared_ptr interfaces only.
#define POINTERHOLDER_TRANSITION 4

#include "pdf/pdf_engine.h"

#include "pdf/content_scan.h"
#include "pdf/flate_join.h"
#include "pdf/font_face.h"
#include "pdf/pdf_engine_pipelines.h"
#include "pdf/qpdf_notes.h"
#include "pdf/text_shaping.h"

#include <QCoreApplication>
#include <QHash>
#include <QSizeF>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>
#include <zlib.h>

namespace pdf_internal {

// --- Content-stream text ---------------------------------------------------------

// The largest magnitude written: far beyond any page, and short enough for
// every reader (and for the buffer below).
constexpr double kMaxNumber = 1e9;

inline void putNum(std::string& s, double v)
{
    if (!std::isfinite(v))
        v = 0;
    v = std::clamp(v, -kMaxNumber, kMaxNumber);
    // Four decimals, exactly as "%.4f" prints the value rounded to them,
    // trailing zeros and a bare point left out, no "-0"; written from the
    // value in ten-thousandths (at most 1e13: a whole number a double holds
    // exactly) without the cost of a format.
    const long long k = std::llround(v * 10000.0);
    unsigned long long u = k < 0 ? 0ULL - static_cast<unsigned long long>(k) : static_cast<unsigned long long>(k);
    char buf[32];
    char* const end = buf + sizeof buf;
    char* p = end;
    unsigned fraction = unsigned(u % 10000);
    u /= 10000;
    if (fraction) {
        int digits = 4;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
        for (int i = 0; i < digits; ++i) {
            *--p = char('0' + fraction % 10);
            fraction /= 10;
        }
        *--p = '.';
    }
    do {
        *--p = char('0' + u % 10);
        u /= 10;
    } while (u);
    if (k < 0)
        *--p = '-';
    s.append(p, size_t(end - p));
}

inline void putNums(std::string& s, std::initializer_list<double> values, const char* op)
{
    for (double v : values) {
        putNum(s, v);
        s += ' ';
    }
    s += op;
    s += '\n';
}

const char* const hexDigits = "0123456789ABCDEF";

inline void putHex4(std::string& s, uint32_t v)
{
    const char digits[4] = {hexDigits[(v >> 12) & 0xF], hexDigits[(v >> 8) & 0xF], hexDigits[(v >> 4) & 0xF],
                            hexDigits[v & 0xF]};
    s.append(digits, sizeof digits);
}

// UTF-16 big-endian hex of a code point (for ToUnicode).
inline void putUtf16Hex(std::string& s, char32_t cp)
{
    if (cp >= 0x10000) {
        const char32_t v = cp - 0x10000;
        putHex4(s, 0xD800 + (v >> 10));
        putHex4(s, 0xDC00 + (v & 0x3FF));
    } else {
        putHex4(s, cp);
    }
}

inline void putColor(std::string& s, int64_t color, const char* op)
{
    // The 256 levels of a component, each written once as putNum writes it.
    static const std::array<std::string, 256> levels = [] {
        std::array<std::string, 256> written;
        for (size_t i = 0; i < written.size(); ++i) {
            putNum(written[i], double(i) / 255.0);
            written[i] += ' ';
        }
        return written;
    }();
    s += levels[size_t((color >> 16) & 0xFF)];
    s += levels[size_t((color >> 8) & 0xFF)];
    s += levels[size_t(color & 0xFF)];
    s += op;
    s += '\n';
}

// The engine's messages reach the user, as the reason a file was not stamped,
// so they follow the user's language (the "Engine" table). A text with no
// value there, such as a message of the PDF library itself, stays as it is.
inline QString tr(const char* text)
{
    return QCoreApplication::translate("Engine", text);
}

inline QString utf8(const std::string& s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

struct Box
{
    double x0 = 0, y0 = 0, x1 = 612, y1 = 792;
};

// The box the rectangle `r` encloses; none when it has no area.
inline std::optional<Box> enclosedBy(const QPDFObjectHandle::Rectangle& r)
{
    Box b{std::min(r.llx, r.urx), std::min(r.lly, r.ury), std::max(r.llx, r.urx), std::max(r.lly, r.ury)};
    if (b.x1 - b.x0 <= 0 || b.y1 - b.y0 <= 0)
        return std::nullopt;
    return b;
}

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
    Box media;                             // the whole page, as its MediaBox gives it
    int rotate = 0;
    bool orientationSet = false;
    std::string ops;                       // the stamp's content, empty until something is drawn
    std::set<DocFont*> fonts;
};

// What an object of a page belongs to, for the warnings QPDF gives about
// it: the page itself, its content, its resources, one of its fonts (with
// every object the font uses), a form its resources draw (with the form's
// own resources) or one of its annotations.
// What is kept is what names the part; the text is made only when a
// message needs it.
struct PagePart
{
    enum Kind { Page, Content, Resources, Font, Form, Annotation };
    Kind kind = Page;
    int page = 0;          // from 1
    int annotation = 0;    // one annotation, from 1 in the page's list; 0: the list itself
    std::string resource;  // the font's or the form's name in the resources, without the slash ("F1")

    PagePart(Kind kind, int page) : kind(kind), page(page) {}
    PagePart(Kind kind, int page, std::string resource) : kind(kind), page(page), resource(std::move(resource)) {}
    PagePart(Kind kind, int page, int annotation) : kind(kind), page(page), annotation(annotation) {}

    // Puts the part in the finding `f` (its page, its kind, its name).
    void describe(PdfFinding& f) const;
};

struct ObjGenHash
{
    size_t operator()(const QPDFObjGen& og) const
    {
        return std::hash<long long>()((static_cast<long long>(og.getObj()) << 16) ^ og.getGen());
    }
};

// What a page of the source was found to be when the file was read, before
// anything in it was repaired: sound, refused (the reason names the page
// and the part), or refused only when it is to take the stamp (a page box
// that cannot be read: the copy keeps the box as the source has it).
struct PageVerdict
{
    PdfFinding refusal;            // kind None: none
    PdfFinding refusalIfStamped;
};

// A finding about page `page` as a whole.
inline PdfFinding pageFinding(PdfFinding::Kind kind, int page, PdfFinding::Outcome outcome = PdfFinding::Refused)
{
    PdfFinding f{kind, outcome, PdfFinding::Page};
    f.page = page;
    return f;
}

// Adds to `objects` the number of the object that the warning `w`
// concerns, and of the object stream that holds it.
void noteWarned(std::set<int>& objects, const QPDFExc& w);

// True when the dictionary that QPDF warned (`w`) gives a key twice does so
// with values written otherwise that readers may take otherwise than QPDF,
// which keeps the last: in a page's fonts, or in a long dictionary (or
// when it cannot be read again to its end). `file` is the file of `pdf`.
bool keyGivenOtherValues(QPDF& pdf, const SourceFile* file, const QPDFExc& w);

struct GState
{
    int64_t fill = 0;
    int64_t stroke = 0;
    double lineWidth = 1;
};

}  // namespace pdf_internal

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
    PdfFinding lastFinding;

    // Output document
    std::shared_ptr<QPDF> out;
    QString outPath;
    int outFd = -1;                    // the caller's open file the output goes to, or -1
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
    std::optional<pdf_internal::OpenPage> page;
    pdf_internal::GState gs;
    std::vector<pdf_internal::GState> gsStack;
    // The paths of the circles drawn lately, by centre and radius: a stamp
    // draws the same circles in the same places on every page.
    struct CirclePath
    {
        double x = 0, y = 0, radius = 0;
        std::string ops;
    };
    std::array<CirclePath, 4> circlePaths;
    size_t nextCirclePath = 0;

    // Fonts
    std::shared_ptr<FontFace> face;
    double fontSize = 0;
    int64_t fontStyle = 0;
    bool fontFailed = false;
    std::map<std::pair<QString, int>, std::unique_ptr<pdf_internal::DocFont>> docFonts;
    QHash<char32_t, std::shared_ptr<FontFace>> fallbacks;
    // Why the installed faces that have a character are not used, for the
    // characters no usable face has (see font_files::faceForCharacter). Kept
    // through font changes: a line taken again from the line cache asks for
    // no fallback, and the reason stays true whatever the font.
    QHash<char32_t, QString> fallbackRefusals;
    text_shaping::LineCache shapedLines;  // see shapeLine()
    // The units of the lines asked for lately (a circular stamp asks for
    // those of its two rims on every page), by line and size.
    struct LineUnits
    {
        std::shared_ptr<const text_shaping::Line> line;
        double size = 0;
        std::vector<PdfTextUnit> units;
    };
    std::vector<LineUnits> lineUnits;
    // What writing a line or one of its units put on a page last, for the
    // same line, unit, angle, place and size in this document: a stamp
    // writes the same texts in the same places on every page (the rim's
    // units). Only its place in the page's texts differs; the fonts it uses
    // are the page's too, and its glyphs read back as the fonts now map
    // them. By line, then by unit (the whole line first).
    struct WrittenText
    {
        std::shared_ptr<const text_shaping::Line> line;  // none: nothing kept
        double angle = 0, x = 0, y = 0, size = 0;
        std::string ops;                       // between the span's places
        std::u32string typed;
        int direction = 0;                     // its weight, see copy_text::directionWeight
        std::vector<pdf_internal::DocFont*> fonts;  // the document's font of each glyph written
        // 1 when `typed` is stored as it stands whichever way readers take
        // the page (see copy_text::stored), 0 when not, -1 not known yet.
        int storedAsTyped = -1;
        // 1 when its glyphs read back as `typed` through the fonts' maps, 0
        // when not, once the characters of each glyph there are known (a
        // glyph's characters, once known, stay); -1 until then.
        int glyphsReadBack = -1;
    };
    std::unordered_map<const text_shaping::Line*, std::vector<WrittenText>> writtenTexts;
    QString faceName;                  // family of the current font, for messages
    // The installed font asked for last and the face chosen for it; none
    // once another face is chosen.
    struct FontAsked
    {
        QString name;
        int64_t style = 0;
        std::shared_ptr<FontFace> face;
    };
    FontAsked installedAsked;
    std::set<char32_t> missingReported;
    // Characters drawn as boxes on the open page and not reported yet, with
    // the family of the font they were asked in and why the installed faces
    // that have them are not used (empty when no installed font has them).
    struct MissingCharacter
    {
        char32_t cp;
        QString font;
        QString whyNot;
    };
    std::vector<MissingCharacter> missingPending;
    // The text each line or rim unit on the open page gives back to readers.
    // The direction readers take the page in decides how it is stored, so it
    // is settled when the page ends (settleTexts): until then the page's
    // content holds a place for the text's span and for its end.
    struct PageText
    {
        std::u32string typed;         // as typed, without direction controls
        bool glyphsReadBack = false;  // its glyphs, in order, read back as `typed`
    };
    std::vector<PageText> pageTexts;
    int pageDirection = 0;            // see copy_text::directionWeight
    // Faces that have whole clusters the current font lacks, by the
    // characters drawn, and the clusters no face has whole, drawn from
    // several faces and not reported yet.
    QHash<QString, std::shared_ptr<FontFace>> clusterFallbacks;
    std::set<std::u32string> splitReported;
    struct SplitCluster
    {
        std::u32string chars;
        QString font;
    };
    std::vector<SplitCluster> splitPending;
    int fontRequest = 0;               // handle of the font OnFontNotFound asks about
    bool inFontRequest = false;
    std::optional<PdfSysFont> replacement;

    // Streams
    z_stream deflater{};
    bool deflaterOk = initSmallDeflater(deflater);
    FlateReader reader;
    std::map<int64_t, QPDFObjectHandle> prefixes;
    std::map<std::vector<QPDFObjGen>, std::pair<ContentScanner, pdf_internal::ContentScan>> scans;
    std::shared_ptr<pdf_internal::JoinedContents> joined;  // stamped pages' content, made when written
    QPDFObjectHandle flateName;
    std::shared_ptr<pdf_internal::SourceFile> inFile;      // the import file, read again at known offsets
    std::shared_ptr<pdf_internal::SourceFile> outFile;     // the same for an output that is the import document
    std::set<QPDFObjGen> openedPages;        // the output's pages opened for editing
    // The verdict on each page of the import document, and on each page of
    // the output (the verdict of the page it copies, or sound for a page
    // made here); every step that touches a page goes by it.
    std::map<QPDFObjGen, pdf_internal::PageVerdict> inVerdicts;
    std::map<QPDFObjGen, pdf_internal::PageVerdict> verdicts;
    // The parts of the import document's pages, by object.
    std::unordered_map<QPDFObjGen, pdf_internal::PagePart, pdf_internal::ObjGenHash> parts;
    const QPDF* partsOf = nullptr;
    bool tableRebuilt = false;               // the last file opened had its cross-reference table rebuilt
    std::shared_ptr<pdf_internal::SourceFile> opening;  // the file being opened, until it is the import file
    std::set<int> warnedObjects;             // objects (and object streams) QPDF warned about in that file
    int pagesVersion = 0;                    // changes whenever pages are added or replaced
    int contentUsesVersion = -1;
    std::vector<QPDFObjGen> contentUses;     // content streams of all pages, sorted (one entry a use)

    // Colour profiles
    std::vector<QPDFObjectHandle> iccRequests;
    std::set<QPDFObjGen> iccChecked;

    // --- Reporting (pdf_engine.cpp; QPDF's warnings: damage_warnings.cpp) -------
    // Raises Error for what was found; false when the handler asks to stop.
    bool report(int code, const PdfFinding& found, int type)
    {
        lastFinding = found;
        lastError = logText(found);
        return q->Error(code, lastError, type) >= 0;
    }
    // The same for a problem that is no finding in the document (a call out
    // of order, a font or colour of the stamp): told in `message`.
    bool report(int code, const QString& message, int type)
    {
        lastFinding = PdfFinding();
        if (!(type & (kTypeFont | kTypeColor))) {
            lastFinding.kind = PdfFinding::StepFailed;
            lastFinding.detail = message;
        }
        lastError = message;
        return q->Error(code, message, type) >= 0;
    }
    // A finding in the engine's words, for the log.
    static QString logText(const PdfFinding& found);

    bool usage(const QString& message) { return report(kErrInternalUsage, message, kTypeUsage); }
    static constexpr int kErrInternalUsage = PdfEngine::kErrInternal;

    // Reports the problems QPDF worked around since the last call as one
    // warning about the file `what`, naming the parts they concern; false
    // when the handler asks to stop.
    bool drain(QPDF& pdf, const QString& what);
    // The same for the problems `found`.
    bool repaired(QPDF& pdf, std::vector<QPDFExc> found, const QString& what);
    // A token of the file that QPDF did not know and read as a string,
    // while readers take it for a number, or a word in a font; or a font
    // program whose end QPDF had to find: the copy, which holds QPDF's
    // reading, would be read otherwise than the source (a font's widths, a
    // form's box lost). The reason, naming `what` and the object (`file`
    // is the file of `pdf`); empty for any other warning.
    PdfFinding readOtherwise(QPDF& pdf, const pdf_internal::SourceFile* file, const QPDFExc& warning,
                             const QString& what);
    // Reports the first of `warnings` that readOtherwise gives a reason
    // for, as an error; false when there is one.
    bool numbersReadAlike(QPDF& pdf, const std::vector<QPDFExc>& warnings, const QString& what);
    // Puts in `found` the part of the document a warning of QPDF concerns
    // (the cross-reference table, the font F1 of page 3, its object), and
    // gives the part recorded for its object (nullptr when none).
    void partOf(QPDF& pdf, const QPDFExc& warning, PdfFinding& found,
                const pdf_internal::PagePart** part = nullptr) const;
    // The document the stamped file is read from, for messages.
    QString documentName() const { return describe(adopted ? adoptedPath : !inPath.isEmpty() ? inPath : outPath); }
    // Reports an exception thrown inside the PDF library while working on
    // `what`: a file, or (`file` false) a step of the work, which damage in
    // the document made fail.
    void fail(const std::exception& e, const QString& what, bool file = true);
    QString describe(const QString& path) const;

    bool needInput()
    {
        if (in)
            return true;
        if (!inFailed)
            usage(pdf_internal::tr("No import file is open."));
        return false;
    }

    // True when a page is open; reported otherwise.
    bool needPage()
    {
        if (page)
            return true;
        report(kErrBadPage, pdf_internal::tr("No page is open."), kTypeUsage);
        return false;
    }

    bool needOutput()
    {
        if (out)
            return true;
        report(kErrNoDocument, pdf_internal::tr("No output document is open."), kTypeUsage);
        return false;
    }

    // --- Input (pdf_engine_open.cpp; opened in source_checks.cpp) ------------------
    void closeInput();
    QPDFAcroFormDocumentHelper& inputForms();
    // True when the import file has page `page` (from 1) and its verdict
    // lets it be taken over; reported otherwise.
    bool inputPageExists(int page);
    // Copies page `p` (from 0) of the input to the output, before `before` or at the end.
    QPDFObjectHandle copyPage(int p, QPDFObjectHandle before);
    // Turns the annotations of one page that have an appearance into page content.
    void flattenPage(QPDFPageObjectHelper& ph, QPDFObjectHandle resources, QPDFAcroFormDocumentHelper& forms,
                     bool needAppearances);

    // --- Output (pdf_engine_write.cpp) ----------------------------------------------
    void resetOutput();
    // Takes out of the output's metadata the PDF/A conformance it claims,
    // which the stamped copy does not keep to, and tells it as a warning
    // about the file `what`; false when the handler asks to stop.
    bool dropConformanceClaim(const QString& what);
    int pageCount() const { return out ? int(out->getAllPages().size()) : 0; }
    bool isSourceFile(const std::string& target) const;
    bool sourcesUnchanged() const;
    void fixPageCounts();
    bool writeFailed(const QString& why);
    // The source changed while it was read for the copy: nothing is written.
    bool sourceChanged()
    {
        report(kErrWriteFailed, PdfFinding{PdfFinding::SourceChanged}, kTypeFile);
        return false;
    }
    bool write();

    // --- Pages (pdf_engine_pages.cpp) -----------------------------------------------
    void openPage(int index);
    int coordRotation() const { return (visibleCoords || page->orientationSet) ? page->rotate : 0; }
    QSizeF coordSize() const;
    PdfMatrix pageMatrix() const;
    void emitStart();
    void closeStamp(std::string& s);
    std::string* ops();
    // The most q a page's content is isolated with (and Q it is closed with):
    // far above any real page, low enough to bound the cost of a hostile one.
    static constexpr int64_t kMaxIsolationDepth = 1 << 20;
    void scanPage(const std::vector<QPDFObjectHandle>& contents, ContentScanner& scanner,
                  pdf_internal::ContentScan& scan);
    bool endPage();
    // (The verdicts: page_verdicts.cpp.)
    bool checkUnopenedPages();
    // Judges every page of the import document `pdf` as read (`file` its
    // file), naming the parts of each page; false, reported, when the
    // handler asks to stop on a warning.
    bool judgePages(QPDF& pdf, const pdf_internal::SourceFile* file, const QString& what);
    void nameParts(QPDFObjectHandle page, int number);
    // The verdict on page `page` of the output (reported when it has none).
    const pdf_internal::PageVerdict* verdictOf(QPDFObjectHandle page, int number);
    bool isolateContent(pdf_internal::OpenPage& p, const std::vector<QPDFObjectHandle>& contents,
                        ContentScanner::Fault fault);
    pdf_internal::JoinedContents& joinedContents();
    bool contentShared(QPDFObjGen og);
    bool joinInPlace(QPDFObjectHandle source, const pdf_internal::ContentScan& scan, int opened,
                     const std::string& stamp);
    bool joinContents(QPDFObjectHandle pageObj, QPDFObjectHandle source, const pdf_internal::ContentScan& scan,
                      int opened, const std::string& stamp);
    QPDFObjectHandle compressedStream(const std::string& data);
    QPDFObjectHandle prefixStream(int64_t count);

    // --- Graphics (pdf_engine_graphics.cpp) -------------------------------------------
    const char* paintOperator(int mode);
    std::string* shapeOps(int mode, const char*& op);
    void checkProfile(QPDFObjectHandle cs, QPDFObjectHandle holder, int holderIndex);
    void checkColorProfiles(QPDFPageObjectHelper& ph);
    void checkOutputIntents();

    // --- Text (pdf_engine_text.cpp) ---------------------------------------------------
    std::shared_ptr<FontFace> fallbackFor(char32_t cp);
    std::shared_ptr<const text_shaping::Line> shapeLine(const QString& text);
    void settleTexts(std::string& ops);
    std::shared_ptr<FontFace> clusterFallbackFor(const std::u32string& chars);

    // --- Fonts (pdf_engine_fonts.cpp) -------------------------------------------------
    bool reportMissing();
    pdf_internal::DocFont* docFont(FontFace* f);
    bool finishFonts();
    bool selectFace(const PdfSysFont& font);
    bool needFont();
};

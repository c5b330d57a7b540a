#pragma once
// PdfEngine: the PDF layer of the stamping run. One instance builds one output
// document: it opens a source PDF, takes over its pages, draws the stamp on the
// pages it is asked to edit and writes the result. A second use splits a
// stamped file into pieces (global import files, ImportPDFPage / Append /
// ImportPageEx).
//
// Structure (open, decrypt, import, flatten, write, split) is done with QPDF.
// The stamp is content written here and put after each edited page's own
// content, which is isolated between q and Q first; where the page's content is
// one stream, both are joined into one stream when the document is written,
// the page's compressed content copied as it is. Text is embedded as
// Type0/CIDFontType2 subsets (HarfBuzz hb-subset) of the installed font file
// fontconfig picks, with widths and a ToUnicode map so that the text can be
// extracted; metrics come from that same file's tables. Each text is put in
// display order by the Unicode bidirectional algorithm and shaped with
// HarfBuzz (joining, ligatures, marks; no kerning); a line whose glyphs do not
// read back one by one carries its text as typed (ActualText), except
// right-to-left text, which readers put back in reading order from the glyphs.
//
// Conventions
// - Lengths in points; with SetUseVisibleCoords(true) the origin is the bottom
//   left of the page as displayed (CropBox within MediaBox, after /Rotate), y up.
// - Angles in degrees, counter-clockwise.
// - Colours are 0xRRGGBB values made with RGB().
// - Font styles: bit 0 italic, bit 1 bold, the weight (100..1000) in bits 20..31,
//   so that weight 400 is 0x19000000. A style whose weight bits are 0 counts as
//   400 (700 when the bold bit is set).
// - Problems are reported through Error(code, message, type) while the call runs;
//   `type` carries kWarning for damage that was repaired. A handler returning -1
//   stops the running operation, which then reports failure through its result.
//   GetErrorFinding() gives what was found, as a value (pdf_finding.h), and
//   GetErrorMessage() the engine's own words for the log.

#include "pdf/pdf_finding.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A 2-D affine matrix in PDF order: x' = a*x + c*y + x0, y' = b*x + d*y + y0.
struct PdfMatrix
{
    double a = 1, b = 0, c = 0, d = 1, x = 0, y = 0;
    // Maps the point (px, py) in place.
    void Transform(double& px, double& py) const;
};

// An outline in points, y up: moves, straight lines, quadratic and cubic
// curves and closes, in the order drawn. `points` holds the x, y pairs of the
// elements in turn: one for a move or a line, two for a quadratic curve,
// three for a cubic one, none for a close.
struct PdfOutline
{
    enum Element : uint8_t { Move, Line, Quad, Cubic, Close };
    std::vector<Element> elements;
    std::vector<double> points;
};

// One unit of a shaped line that the rim of the circular stamp places and
// turns on its own: the glyphs shaping gives for one group of characters (a
// letter with its marks, a ligature, a conjunct, an emoji sequence), kept with
// their offsets.
struct PdfTextUnit
{
    QString text;              // its characters, as typed
    double width = 0;          // its advance in points
    bool rightToLeft = false;  // it lies in a right-to-left run
    // Its first character joins the character typed before it, its last the
    // one typed after it (Arabic joining): a drawing that shapes the unit
    // alone keeps the joined forms with a zero-width joiner on those sides.
    bool joinsBefore = false;
    bool joinsAfter = false;
    // How far its glyphs reach above and below the baseline, in points,
    // marks included; 0 for a side they do not reach.
    double inkAscent = 0;
    double inkDescent = 0;
    // The outlines of its glyphs, from the faces and at the places the page
    // draws them, its pen starting at (0, 0). Only TextUnits fills it.
    PdfOutline outline;
};

// One installed font face.
struct PdfSysFont
{
    QString FamilyName;      // its most specific family ("LM Roman 10")
    QString FullName;
    int64_t Style = 0;       // see the style convention above
    QString FilePath;        // the font file
    int FaceIndex = 0;       // face within the file (collections)
    int Width = 100;         // fontconfig's width: 100 normal, 75 condensed, 125 expanded
    // Every family the face is listed under, as font menus show them: the
    // typographic family ("Latin Modern Roman") first, names in other
    // languages included.
    QStringList FamilyNames;
};

class PdfEngine
{
public:
    // Error types (bit field). kWarning marks damage that was repaired or a
    // problem the operation could work around.
    static constexpr int kWarning = 0x2000000;
    static constexpr int kTypeFile = 0x01;      // file access, damaged or unreadable file
    static constexpr int kTypeSyntax = 0x02;    // unreadable object, syntax error
    static constexpr int kTypePassword = 0x04;  // encryption, password
    static constexpr int kTypeFont = 0x08;      // font missing or unusable
    static constexpr int kTypeUsage = 0x10;     // call out of order, bad argument
    static constexpr int kTypeColor = 0x20;     // colour profile

    // Error codes.
    enum ErrorCode {
        kErrOpenFailed = -1,        // the file cannot be opened or read
        kErrDamaged = -2,           // damaged file (as a warning: repaired)
        kErrPassword = -3,          // a user password is needed
        kErrNoPages = -4,           // the document has no pages
        kErrWriteFailed = -5,       // the output cannot be written
        kErrNoDocument = -6,        // no output document
        kErrNoImportFile = -7,      // no import file open
        kErrBadPage = -8,           // page number out of range or no open page
        kErrFontNotFound = -9,      // no installed font matches
        kErrFontUnusable = -10,     // a font file cannot be embedded
        kErrSameFile = -11,         // output and source are the same file
        kErrInternal = -12,         // any other failure inside the PDF library
        kErrStopped = -13,          // stopped by the Error handler
        // (as a warning) the copy cannot keep a conformance its source
        // claims (PDF/A) and does not claim it
        kErrConformance = -14,
    };

    // Document-information entries of SetDocInfo.
    enum DocInfo { diAuthor = 0, diCreator = 1, diKeywords = 2, diProducer = 3, diSubject = 4, diTitle = 5 };

    PdfEngine();
    virtual ~PdfEngine();
    PdfEngine(const PdfEngine&) = delete;
    PdfEngine& operator=(const PdfEngine&) = delete;

    // Colour value of r, g, b (0..255 each): 0xRRGGBB.
    static int64_t RGB(int r, int g, int b);
    // Weight (100..1000) of a style value; 400 for a style without weight bits
    // (700 when the bold bit is set).
    static int64_t WeightFromStyle(int64_t style);
    // Style value of a weight and the italic / bold bits.
    static int64_t StyleFromWeight(int64_t weight, bool italic, bool bold);

    // --- Document ---------------------------------------------------------------
    // Binds a new, empty document to `file`, which is written by CloseFile (to a
    // temporary file beside it, renamed into place on success; nothing is left
    // behind on failure). False when the file's folder cannot be written.
    bool CreateNewPDF(const QString& file);
    // Binds a new, empty document to the open file `fd`, which CloseFile
    // writes from its start and puts on the disk; the file keeps its name
    // and the descriptor stays the caller's. `name` names it in messages.
    bool CreateNewPDF(int fd, const QString& name);
    // Text of the last error or warning reported, in the engine's words for
    // the log (empty when none).
    QString GetErrorMessage() const;
    // What the last error or warning reported found (kind None when none,
    // or when it was about the stamp's fonts or colours rather than the
    // document).
    const PdfFinding& GetErrorFinding() const;
    // Sets a document-information entry (DocInfo) of the output document.
    bool SetDocInfo(int entry, const QString& text);
    // Coordinates and page sizes of the page as displayed (true) or of its
    // unrotated crop box (false, the default).
    bool SetUseVisibleCoords(bool visible);
    // Import options. Accepted for compatibility: the whole document (pages,
    // annotations, form fields, outlines, metadata) is always taken over.
    int64_t SetImportFlags(int64_t flags);
    // The import options the application always sets: every option on.
    static constexpr int64_t kImportAll = 0x0FFFFFFE | 0x80000000;
    // Writes the output document and closes it (and the import file unless
    // global import files are on). False when nothing was written.
    bool CloseFile();

    // --- Import -----------------------------------------------------------------
    // Opens the source PDF. `pwdType` and `password` are accepted; only an empty
    // user password is tried, a file that needs another one is refused.
    // 0 on success, negative on failure.
    int OpenImportFile(const QString& file, int pwdType = 0, const QString& password = QString());
    // Opens the source PDF from the open file `fd`, whatever is at its path
    // meanwhile; the descriptor stays the caller's. `name` names it in
    // messages. 0 on success, negative on failure.
    int OpenImportFile(int fd, const QString& name);
    // Imports every page of the import file into the output, from page
    // `destPage` on. Number of pages imported, negative on failure (a document
    // without pages is refused). Scale factors other than 1 are not supported.
    int ImportPDFFile(int destPage, double scaleX = 1.0, double scaleY = 1.0);
    bool CloseImportFile();
    // Number of annotations on all pages of the output document.
    int GetAnnotCount();
    // Turns annotations that have an appearance into page content. Link
    // annotations stay links.
    bool FlattenAnnots(int64_t flags = 0);

    // --- Splitting --------------------------------------------------------------
    // Keeps the import file open across CreateNewPDF / CloseFile.
    bool SetUseGlobalImpFiles(bool global);
    // Page count of the import file (negative when none is open).
    int GetInPageCount();
    // Adds page `page` of the import file as a new last page; its number, or
    // negative on failure.
    int ImportPDFPage(int page, double scaleX = 1.0, double scaleY = 1.0);
    // Adds an empty last page (A4) and opens it.
    bool Append();
    // Fills the open page with page `page` of the import file (its content,
    // resources, size and annotations). The page's number, negative on failure.
    int ImportPageEx(int page, double scaleX = 1.0, double scaleY = 1.0);

    // --- Pages ------------------------------------------------------------------
    // Opens page `page` (from 1) of the output document for drawing.
    bool EditPage(int page);
    // Closes the open page, first telling in one warning the characters drawn
    // on it as boxes that were not told before.
    bool EndPage();
    // /Rotate of the open page, normalised to 0, 90, 180 or 270.
    int GetOrientation();
    // Sets the open page's orientation (a multiple of 90). Coordinates and sizes
    // become those of the page as displayed in that orientation.
    bool SetOrientationEx(int orientation);
    double GetPageWidth();
    double GetPageHeight();

    // --- Drawing on the open page -------------------------------------------------
    bool SetFillColor(int64_t color);
    bool SetStrokeColor(int64_t color);
    bool SetLineWidth(double width);
    // mode 3 fills, 4 strokes, 5 fills and strokes.
    bool DrawCircle(double x, double y, double radius, int mode);
    bool Rectangle(double x, double y, double width, double height, int mode);
    bool SaveGraphicState();
    // Moves the origin to (originX, originY) and turns the axes by `angle`
    // degrees counter-clockwise.
    bool RotateCoords(double angle, double originX, double originY);
    bool RestoreGraphicState();
    // Writes `text` with its baseline start at (x, y), turned by `angle` degrees,
    // filled in the fill colour. `radius` and `yOrigin` are accepted and must be
    // 0. An empty text draws nothing. Characters no installed font has are
    // drawn as boxes and told by one warning when the page is closed.
    bool WriteAngleText(const QString& text, double angle, double x, double y, double radius = 0,
                        double yOrigin = 0);
    // Writes unit `unit` of `text` (as GetTextUnits cuts it) alone, its pen
    // starting at (x, y), turned by `angle` degrees: the glyphs the whole line's
    // shaping gives for it, with their offsets. Out of range draws nothing.
    bool WriteTextUnit(const QString& text, size_t unit, double angle, double x, double y);

    // --- Text -------------------------------------------------------------------
    // Selects the installed font of family `name` nearest to `style` at `size`
    // points. When no installed family matches `name` closely, OnFontNotFound
    // is raised; without a replacement the call fails. `embed` and `codePage`
    // are accepted (fonts are always embedded as subsets, text is Unicode).
    // The font's handle (>= 0) or negative on failure.
    int SetFont(const QString& name, int64_t style, double size, bool embed = true, int codePage = 2);
    // Advance width of `text` as shaped, in points at the current size, without
    // kerning (characters the font lacks measured in the fallback font that
    // draws them).
    double GetTextWidth(const QString& text);
    // `text` laid out in the current font as for GetTextWidth, cut into the
    // units that stay together, in display order from left to right; their
    // widths add up to the line's width. The units are kept by the engine
    // until the next call.
    const std::vector<PdfTextUnit>& GetTextUnits(const QString& text);
    // The font size in points (the em), whatever the text: the height the
    // preview also uses for a line of that size. `align` is accepted.
    double GetTextHeight(int align, const QString& text);
    // Descent of the current font below the baseline at the current size, in
    // points, as a non-negative magnitude.
    double GetDescent();
    // How far the glyphs of `text` as shaped in the current font reach above
    // and below the baseline at the current size, in points, marks and
    // stacked glyphs included (0 for a side they do not reach): what the
    // text needs beyond its size when it is taller than Latin.
    void GetTextInk(const QString& text, double* ascent, double* descent);

    // --- Fonts ------------------------------------------------------------------
    // The installed scalable fonts that can be embedded, sorted by family then
    // style.
    virtual std::vector<PdfSysFont> GetSysFontInfos();
    // Why no face of the installed family `family` can be embedded, in a few
    // words ("it is a variable font", "it is a Type 1 font, which is not
    // embedded"), or why the name is no font of its own (a generic name such
    // as "Sans Serif"); empty when nothing tells.
    virtual QString WhyFamilyNotUsable(const QString& family);
    // Answers a font request that OnFontNotFound received: the font `font` is
    // taken from the installed family `name` (nearest to `style`). `nameIsFamily`
    // is accepted. 0 (the handle) on success, negative on failure.
    virtual int ReplaceFont(int font, const QString& name, int64_t style, bool nameIsFamily = true);
    // Answers a colour-profile request that OnReplaceICCProfile received:
    // `colorSpace` takes the ICC profile in `file`. 0 on success, negative when
    // the file is not a readable ICC profile.
    virtual int ReplaceICCProfile(int colorSpace, const QString& file);

    // The file fontconfig picks for `family` in `style` (empty when none): the
    // Qt preview loads this file (QFontDatabase::addApplicationFont) so that it
    // measures with the same font the page is drawn with.
    static QString FontFilePath(const QString& family, int64_t style = 0, int* faceIndex = nullptr);
    // GetTextUnits of `text` in the installed font fontconfig picks for
    // `family` in `style` at `size` points, without a document, with the
    // outlines of their glyphs: the preview measures and draws the glyphs
    // the page gets, from the same faces.
    static std::vector<PdfTextUnit> TextUnits(const QString& family, int64_t style, double size,
                                              const QString& text);
    // Ascent above and descent below the baseline, both non-negative, of
    // the installed font fontconfig picks for `family` in `style`, at 1
    // point (0 when there is none).
    static void FontMetrics(const QString& family, int64_t style, double* ascent, double* descent);

    // --- Events -----------------------------------------------------------------
    // An error or warning (see the conventions above). 0 goes on, -1 stops.
    // The default logs it and goes on.
    virtual int Error(int code, const QString& message, int type);
    // SetFont found no installed family close to `fontName`. A handler answers
    // with ReplaceFont(font, ...) and returns its result; the default returns -1
    // (no replacement). The last two arguments are 0 and false.
    virtual int OnFontNotFound(int font, const QString& fontName, int64_t style, int stdFontIndex,
                               bool isSymbolFont);
    // A colour profile of kind `type` (0 grey, 1 RGB, 2 CMYK, 3 Lab) is needed
    // and the source's own is missing or unreadable. A handler answers with
    // ReplaceICCProfile(colorSpace, file) and returns its result; the default
    // returns -1.
    virtual int OnReplaceICCProfile(int type, int colorSpace);

    // Called when an output document is about to be written, before any of
    // it is read for writing: tests change the source here, at a moment they
    // know. Empty in the application.
    static inline std::function<void()> beforeWriting;

private:
    // Writes the glyphs of `text`, or those of its unit `unit` alone.
    bool writeText(const QString& text, const size_t* unit, double angle, double x, double y);

    struct Impl;
    std::unique_ptr<Impl> d;
    bool startOutput(const QString& name, int fd);
    // OpenImportFile from the path `file`, or from the descriptor `held` of
    // that file when there is one.
    int openImport(const QString& file, std::optional<int> held, const QString& password);
    friend struct Impl;
};

#pragma once
// The stamping run apart from any window: one PDF file in, its stamped copy in
// the destination folder out, with what the window shows afterwards (the next
// number, the report line, the line of the list of pieces). It reads nothing
// but its settings and touches no control; what the user must read or answer
// goes through the Desktop seam.

#include "pdf/pdf_finding.h"
#include "stamping/output_placing.h"
#include "stamping/run_settings.h"
#include "stamping/stamped_file.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

class MyDynaPDFMBS;

namespace stamping {

// The strip option of a files-to-stamp window: output names are made from
// the source names less their first characters.
struct StripOption
{
    bool fl_delete_FXC = false;   // strip the first characters of each source name
    int64_t nb_cara_todel = 2;    // how many
};

// A run of the files-to-stamp window, handed to the run of each of its files:
// its strip option, and the answer given once for the rest of the list when
// a name is taken (empty until then).
struct ListRun
{
    StripOption strip;
    output_placing::ListAnswer nameTakenForRest;
};

// What the runs of one window share: the run of a files-to-stamp window the
// file belongs to (none for a file stamped alone), and whether the user was
// told that no application opens PDF files (told once). Either may be left
// out.
struct RunMemory
{
    ListRun* list = nullptr;
    bool* toldNoPdfViewer = nullptr;
};

// What one run produced.
struct RunResult
{
    // The stamped file took its final name: the run is done.
    bool stamped = false;
    // The stamped file, its pages and numbers (complete when stamped).
    StampedFile file;
    // The number proposed for the next file (stamped, with a number).
    std::optional<QString> nextNumber;
    // The line the list of stamped pieces takes (stamped).
    QString piecesLine;
    // The stamped pages the stamp runs past the edge of (a page smaller
    // than the stamp), and what the report says of them (stamped; empty
    // when the stamp fits on every page).
    QList<int64_t> pagesTooSmall;
    QString note;
    // The pages the stamp's words would not show whole on: the file was
    // refused (nothing written).
    QList<int64_t> pagesStampOff;
    // The stamped file was written and named, then found gone from the
    // destination folder (the file or the folder moved or removed) before
    // the run ended: it is not reported as made (the user was told).
    bool gone = false;
    // What the user was told when the run ended before a file was made,
    // when the run told it itself (empty otherwise).
    QString failure;
    // What the engine found that refused the file (kind None when nothing
    // did), and the damage it repaired, told before the copy was written.
    PdfFinding refusal;
    QList<PdfFinding> repairs;
    // The user cancelled the file when its final name was found taken:
    // nothing was written, and nothing was told.
    bool cancelled = false;
    // The user stopped the run in the engine's warning dialog: nothing was
    // written (the user was told).
    bool stopped = false;
    // A font size that cannot be drawn ended the run: its member (0 the
    // number, 1 to 6 the lines); -1 otherwise.
    int unusableSize = -1;
    // The stamp's angle is out of range: nothing was done.
    bool unusableAngle = false;

    // Values that stand even when the run ended early, once it got that far:
    // the stamp's measure (height, and the block stamp's widest line or -1),
    std::optional<double> stampHeight;
    int64_t widest = -1;
    // the page list as expanded for this file, and whether the file is
    // split into pieces,
    std::optional<QString> pageListShown;
    std::optional<bool> fl_toDecompose;
    // and the leading-zero memory of the number increment.
    bool fl_zero = false;
};

// Stamps `source` by `settings`. A failed run leaves no file behind and tells
// the user why.
RunResult stampFile(const RunSettings& settings, const QString& source, const RunMemory& memory = {});

// The first font size the stamp will use that leaves it unreadable (0 the
// number, 1 to 6 the lines in use), or -1.
int unusableSize(const RunSettings& settings);

// The output file: its name and path in the destination folder (never the
// source itself), the folder proved writable; false ends the run (the user
// was told). `list` is the files-to-stamp run the source belongs to, if any.
bool createOutputFile(const RunSettings& settings, const QString& source, const QString& number, QString& file,
                      QString& name, const ListRun* list = nullptr);
// The name of `source` that output names are made from: its file name, less
// its first characters when the files-to-stamp run `list` strips them.
QString sourceBaseName(const QString& source, const ListRun* list);
// True when new files can be written beside `file`; otherwise shows the
// system's error. No file of the user's is touched.
bool testOutputFile(const QString& file);
// Document information, visible coordinates and import options.
void initPdf(MyDynaPDFMBS& engine, const RunSettings& settings);

// After the stamped file is written under the run's work file: its final
// name, the one showing the range of numbers (and the opening of the file),
// or the name rule's name followed by the split into pieces. A taken name is
// asked about. False when the file took no name (the user cancelled it, or
// was told why): nothing of it is left.
bool renameRange(StampedFile& out, const RunSettings& settings, const RunMemory& memory);
bool splitPieces(StampedFile& out, const RunSettings& settings, const RunMemory& memory);
// Opens a stamped file in the user's PDF application; the first time none
// opens it, the user is told where the file is.
void displayStamped(const QString& path, const RunMemory& memory);
// How the stamped file of `out` takes its final name in this run.
output_placing::Placing placing(const StampedFile& out, const RunMemory& memory);

}  // namespace stamping

#pragma once
// The line format of the stamp-data files and of the preferences file: plain
// text, one value per line, known by its position alone.
//
//   block A  lines 1-26   stamp settings                 both kinds of file
//   block B  6 lines      window geometry                preferences only
//   block C  10 lines     display and naming settings    both kinds of file
//
// A stamp-data file holds 36 lines, the preferences file 42. Files are written
// in UTF-8 with "\n" after every line, numbers with "." as decimal mark; they
// are read back with "\n", "\r\n" or "\r" line ends.
//
// A file that is plainly something else (a PDF or a picture renamed, a binary
// file, a long text) is refused whole before anything is taken from it.
//
// The values kept in Globals are read from and written to Globals directly.
// The values that live in the main window's controls and in other windows
// travel in StampDataWindowState, so that the format needs no window.

#include "platform/file_io.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

struct StampDataWindowState {
    // Block A: texts of the stamp lines (DataTF members 1 to 6) and of the
    // font sizes (SizeTF members 0 to 6).
    QStringList stampLines;   // 6 texts
    QStringList fontSizes;    // 7 texts

    // Block B (preferences only).
    bool listShown = false;   // the list-of-pieces window is visible
    int listTop = 0;
    int listLeft = 0;
    int listHeight = 0;
    int listWidth = 0;
    int mainHeight = 0;       // main window's height with the settings panel open

    // Block C.
    bool panelOpen = true;    // settings panel (DisclosureTriangle1)
    int x_LTS = 0;            // left, top and height of the files-to-stamp window
    int y_LTS = 0;
    int h_LTS = 0;
};

// What reading a file gave for the windows. Globals were set while reading.
struct StampDataReadResult {
    // Font sizes read so far, in order (SizeTF members 0, 1, ...): each went
    // into its field as soon as it was read. Fewer than 7 only after a failure.
    QStringList fontSizes;
    // The six stamp lines; set only when the reading got past the stamp kind.
    std::optional<QStringList> stampLines;

    // Working values of block B: the reader's defaults unless a line gave them.
    bool listShown = false;
    int listTop = 0;
    int listLeft = 0;
    int listHeight = 0;
    int listWidth = 0;
    int mainHeight = 0;

    // Block C: the panel flag starts open; the files-to-stamp frame is only
    // given by a non-empty line.
    bool panelOpen = true;
    std::optional<int> x_LTS;
    std::optional<int> y_LTS;
    std::optional<int> h_LTS;

    // The input/output failure that stopped the reading, if any.
    std::optional<IoError> error;

    // The file is plainly not stamp data, or no file at all (a folder, a
    // pipe, a device): nothing was read from it and no setting changed.
    bool refused = false;
};

namespace StampDataFile {

// The file's whole text for the current Globals and `state`.
QByteArray compose(bool forPreferences, const StampDataWindowState& state);

// Writes the file atomically: on failure the previous file stays whole.
std::optional<IoError> write(const QString& path, bool forPreferences, const StampDataWindowState& state);

// Reads `path`, applying every Globals value as soon as its line is read. A
// destination folder is taken only when it exists and passes the write test
// (whose failure is shown to the user). The failure that stops the reading is
// returned in the result, not shown. A file that is plainly not stamp data
// (see looksLikeStampData) is refused before any value is applied.
StampDataReadResult read(const QString& path, bool forPreferences);

// The most lines a file of this format has (the preferences file), and the
// count beyond which a file is far too long to be one.
inline constexpr int kMostLines = 42;
inline constexpr int kFarTooManyLines = 2 * kMostLines;

// False when the bytes of an opened regular file are plainly not stamp data:
// a NUL byte; text that is neither UTF-8 nor a one-byte encoding such as
// Latin-1 (control characters other than tab and line ends in a file that is
// not UTF-8); more than kFarTooManyLines lines; or the start of a PDF or of
// another binary format (pictures, archives, office documents, programs).
// A file that cannot be read is not judged here (true).
bool looksLikeStampData(const QString& path);

// What the user reads when a chosen stamp-data file, or the preferences file
// at start, is refused; each names the file.
QString refusedText(const QString& path);
// `keptAs` is where the refused file was moved aside, empty when it could not be.
QString refusedPreferencesText(const QString& path, const QString& keptAs = QString());

// The colour line's colour text: "&h" and the 32-bit value in 8 hexadecimal
// digits, alpha (0 = opaque) first.
QString colorText(const QColor& color);
// Reads a colour text "&h<hex>" or "&c<RRGGBB>[AA]"; nothing for any other text.
std::optional<QColor> parseColorText(QStringView text);
// The colour of a colour choice: 1 red, 2 green, 3 blue, 4 grey, any other
// black (also the colour of the older one-field colour line).
QColor colorForIndex(int64_t index);

}  // namespace StampDataFile

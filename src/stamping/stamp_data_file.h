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
// The file's values travel as one StampData: the stored settings (Globals)
// and what the windows hold, so that the format itself changes no setting and
// needs no window.

#include "platform/file_io.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// Everything a stamp-data file or the preferences file holds. A value made
// by fromGlobals() holds the stored settings, and the windows' values at
// their defaults until the window puts its own in.
struct StampData {
    // Block A: the stamp lines (DataTF members 1 to 6) and the font sizes
    // (SizeTF members 0 to 6) as typed, then stored settings.
    std::array<QString, 6> stampLines;
    std::array<QString, 7> fontSizes;
    int64_t NBCouleur = 0;
    QColor color_Plomek;
    int64_t positionH = 0;
    int64_t type_Plomek = 0;
    bool fl_petit_rond_trans = false;
    bool fl_grand_rond_trans = false;
    bool fl_withFrame = false;
    bool fl_change_nom = false;
    QString dest_folder;
    QString prefixName;
    double angleRot = 0;
    int64_t option_Inc = 0;
    bool fl_allPages = false;
    bool fl_Increment = false;
    QString postfixName;

    // Block B (preferences only): the list-of-pieces window (shown, frame)
    // and the main window's height with the settings panel open.
    bool listShown = false;
    int listTop = 0;
    int listLeft = 0;
    int listHeight = 0;
    int listWidth = 0;
    int mainHeight = 0;

    // Block C: stored settings, the settings panel (DisclosureTriangle1) and
    // the left, top and height of the files-to-stamp window.
    int64_t positionV = 0;
    QString myFont;
    bool fl_display_stampedPDF = false;
    bool panelOpen = true;
    int64_t x_LTS = 0;
    int64_t y_LTS = 0;
    int64_t h_LTS = 0;
    QString separName;
    bool fl_cadre_trans = false;
    QString composedName;

    // The stored settings now, the font sizes at the stamp's defaults and
    // the other values of the windows at the reader's starting values.
    static StampData fromGlobals();
    // Makes the stored settings those of this value (the windows' values are
    // the windows' to take).
    void toGlobals() const;
};

// What reading a file did to the StampData it was read into.
struct StampDataReadResult {
    // How many font sizes were read, in order (SizeTF members 0, 1, ...):
    // fewer than 7 only after a failure.
    int fontSizesRead = 0;
    // The six stamp lines were taken: the reading got past the stamp kind.
    bool stampLinesRead = false;

    // The input/output failure that stopped the reading, if any.
    std::optional<IoError> error;

    // The file is plainly not stamp data, or no file at all (a folder, a
    // pipe, a device), or a stamp-data file whose font sizes or angle leave
    // no readable stamp: nothing was taken from it and the value was left as
    // it was.
    bool refused = false;
    // Why a stamp-data file was refused for its values, naming the file and
    // the value (empty for the other refusals: refusedText() tells those).
    QString refusal;
};

namespace StampDataFile {

// The file's whole text for `data`.
QByteArray compose(bool forPreferences, const StampData& data);

// Writes the file atomically: on failure the previous file stays whole.
std::optional<IoError> write(const QString& path, bool forPreferences, const StampData& data);

// Reads `path` into `data`, line by line, each value taken as soon as its line
// is read; a line the format keeps the current value for leaves the value
// `data` holds. Block B and the panel flag start from the reader's own values
// (hidden, no frame, no height; the panel open), whatever `data` held. A
// destination folder is taken only when it exists and passes the write test
// (whose failure is shown to the user). The failure that stops the reading is
// returned in the result, not shown, and leaves the values read before it. A
// file that is plainly not stamp data (see looksLikeStampData) is refused
// before any value is taken. So is a stamp-data file (not the preferences,
// which the window's own fields fill and whose values the stamping run
// checks) whose font sizes in use or angle leave no readable stamp: a size
// above 0 out of range, an angle that is endless or out of range. A size of
// 0 is taken, as the window takes it: the stamping run refuses it.
StampDataReadResult read(const QString& path, bool forPreferences, StampData& data);

// The most lines a file of this format has (the preferences file), and the
// count beyond which a file is far too long to be one.
inline constexpr int kMostLines = 42;
inline constexpr int kFarTooManyLines = 2 * kMostLines;
// The size beyond which a file is far too large to be one: a real file is a
// few hundred bytes (short texts, a font name, a folder's path).
inline constexpr qint64 kFarTooManyBytes = 1024 * 1024;

// False when the bytes of an opened regular file are plainly not stamp data:
// a NUL byte; text that is neither UTF-8 nor a one-byte encoding such as
// Latin-1 (control characters other than tab and line ends in a file that is
// not UTF-8); more than kFarTooManyLines lines or kFarTooManyBytes bytes
// (the size is looked at first, so such a file is refused at once); or the
// start of a PDF or of another binary format (pictures, archives, office
// documents, programs).
// A file that cannot be read is not judged here (true).
bool looksLikeStampData(const QString& path);

// What the user reads when a chosen stamp-data file, or the preferences file
// at start, is refused; each names the file.
QString refusedText(const QString& path);
// The same for a refusal `read` gave: its own reason, or refusedText().
QString refusedText(const QString& path, const StampDataReadResult& read);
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

#pragma once
// Names and places of the files a stamping run writes: the output name made
// safe for the file system, the strip option, the range name, the pieces
// folder and its piece files, free names beside existing files, and the time
// a stamped file was made. Plain functions of their arguments, apart from the
// few that look at the file system (said so below).

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace output_names {

// `name` with every character that would lead out of the folder or cut the
// name ("/" and NUL) replaced by "_".
QString safeFileName(const QString& name);

// True when `name` can name a file of its own inside a folder: not empty, not
// "." or "..", and free of "/" and NUL.
bool isUsableFileName(const QString& name);

// True when `name` begins with a dot: file managers hide such a file.
bool isHiddenName(const QString& name);

// `fileName` without the first `count` characters of its name before the
// extension (as the name rule sees it; a character being a whole code point).
// The extension always stays. A count below 0 strips nothing; a count that
// would leave nothing before the extension is lowered so that its last
// character stays ("01Contract.pdf", 99 -> "t.pdf").
QString stripLeading(const QString& fileName, int64_t count);

// The name of a stamped file whose pages carry a range of plain numbers:
// " to " and the last number inserted before the first `separator` in `name`
// ("Piece 7 - a - b.pdf" -> "Piece 7 to 9 - a - b.pdf"). Without the
// separator in the name they go before its extension ("Piece 7.pdf" ->
// "Piece 7 to 9.pdf"). `toWord` is the localised "to".
QString rangeName(const QString& name, const QString& separator, const QString& toWord, const QString& last);

// "Pieces " + the numbers joined by "-" + "_" + year-month-day-hour-minute-
// second of `made`, each part without leading zeros. When the name would be
// longer than `maxBytes` (in the file system's encoding), numbers from the
// middle of the list give way to "…", the first and the last staying.
QString piecesFolderName(const QString& piecesWord, const QStringList& numbers, const QDateTime& made,
                         int maxBytes = 255);

// `name` with " (k)" put before its extension: "a.pdf", 2 -> "a (2).pdf".
QString withSuffix(const QString& name, int k);

// The first of `name`, `name` with " (2)", " (3)", ... that names nothing in
// `folder` (looks at the file system). A candidate equal to `own`, the name
// the caller's file already has there, counts as free. Empty when no free
// name is found.
QString freeName(const QString& folder, const QString& name, const QString& own = QString());

// The longest file name the file system of `folder` allows, in bytes of its
// encoding (looks at the file system; 255 when it cannot tell).
int maxNameBytes(const QString& folder);

// True when `a` and `b` are the same file, through links and aliases included
// (looks at the file system; false when either does not exist).
bool sameFile(const QString& a, const QString& b);

}  // namespace output_names

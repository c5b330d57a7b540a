#pragma once
// What a stamping run tells the user when a file cannot be stamped or a file
// operation fails. Every message goes through the Desktop seam; the run's wait
// cursor gives way while a message is on screen.

#include "pdf/pdf_finding.h"
#include "platform/desktop.h"

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace run_messages {

// Shows `text` (and `explanation` below it) in a modal message box.
void tell(const QString& text, const QString& explanation = QString());

// "… is not a PDF file", "… cannot be found", "… cannot be read as a PDF", …:
// each names the file (its name; the native path goes in the explanation).
QString notFound(const QString& path);
QString notRegular(const QString& path);
QString pageNotStamped(const QString& path, int64_t page);
QString notPdf(const QString& path);
QString stopped(const QString& path);
QString notWritten(const QString& path);
// What the engine found, in one or two sentences that name the page, the
// part and the object where it has them (not the file).
QString finding(const PdfFinding& found);
// The file `path` is not stamped for what the engine found there.
QString refused(const QString& path, const PdfFinding& found);
// What the user is asked before the stamped copy of `path` is written:
// the damage the engine repaired (`repairs`), and the notices on the
// stamp's fonts (`notices`), in one caution.
struct Caution
{
    QString text;
    QString explanation;
    QString goOn;  // the caption of the button that writes the copy
};
Caution beforeWriting(const QString& path, const QList<PdfFinding>& repairs, const QStringList& notices);
// The destination folder's path no longer leads to the folder the run
// opened (it was moved, removed or replaced while `path` was stamped).
QString folderGone(const QString& path, const QString& folder);
// An explanation: `reason`, then the final name the stamped copy was to take
// and its folder (never the run's hidden work file).
QString meantFor(const QString& reason, const QString& name, const QString& folder);
// The name rule gives a name that file managers hide.
QString hiddenName(const QString& name);
// The report's note on the stamped pages `pages` (ascending) that the stamp
// runs past the edge of; the first pages are named.
QString stampPastEdge(const QList<int64_t>& pages);
// A page the stamp's words would not show whole on: its number, its size as
// readers show it and the stamp's size, in points.
struct StampOffPage {
    int64_t page = 0;
    QSizeF pageSize;
    QSizeF stampSize;
};
// The file `path` is refused: the stamp would not show whole on `pages`
// (ascending; the first pages are named, with their sizes).
QString stampOffPages(const QString& path, const QList<StampOffPage>& pages);
// A font size or an angle that leaves no readable stamp.
QString sizeOutOfRange(double size);
QString angleOutOfRange(double angle);
QString noListedPage(const QString& path, const QString& pageList, int64_t pageCount);
// The stamp would put no mark on the page (no number, no text, no frame).
QString emptyStamp(const QString& path);
// The question asked when the name a stamped file is to take is already
// taken: `name` is that name, `source` the stamped PDF, `keptName` the name the
// new file takes when both are kept; `inList` adds the check box that gives
// the answer for the rest of a list of files.
Desktop::NameTakenQuestion nameTaken(const QString& name, const QString& source, const QString& keptName, bool inList);
QString renameFailed(const QString& wanted, const QString& kept, const QString& reason);
// The split into pieces failed for `reason`: no piece was kept.
QString splitFailed(const QString& stampedName, const QString& reason);
// The destination folder `folder` was moved or replaced, or `removed`, while
// the stamped file `stampedName` was being split into pieces: no piece was
// kept.
QString splitFolderGone(const QString& stampedName, const QString& folder, bool removed);
// The stamped file `stampedName` left the destination folder `folder` (moved
// or removed alone) while it was being split: no piece was kept.
QString splitFileGone(const QString& stampedName, const QString& folder);
// The stamped copy of `path` was written as `name` in `folder`, then the file
// or the folder was moved or removed before the run ended.
QString madeThenGone(const QString& path, const QString& name, const QString& folder);
QString piecesRenamed(const QStringList& names);
QString noPdfViewer(const QString& writtenPath);
// No file can be written in the destination folder `folder` (its path is
// given whole): the reason goes in the explanation.
QString destinationUnwritable(const QString& folder);

// Keeps the wait cursor on screen for the life of the object, and lets
// tell() lift it while a message is shown.
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Lifts the wait cursor for its own life (while the user is asked something).
class CursorPause
{
public:
    CursorPause();
    ~CursorPause();
    CursorPause(const CursorPause&) = delete;
    CursorPause& operator=(const CursorPause&) = delete;

private:
    bool m_lifted = false;
};

}  // namespace run_messages

#include "stamping/run_messages.h"

#include "platform/desktop.h"
#include "stamping/stamp_fields.h"

#include <QCursor>
#include <QGuiApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <cmath>

namespace run_messages {

namespace {

int waitDepth = 0;

QString tr(const char* text)
{
    return QCoreApplication::translate("Stamping", text);
}

QString nameOf(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? QDir::toNativeSeparators(path) : name;
}

}  // namespace

WaitCursor::WaitCursor()
{
    if (waitDepth++ == 0 && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    if (--waitDepth == 0 && QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

CursorPause::CursorPause()
{
    if (waitDepth > 0 && QGuiApplication::overrideCursor()) {
        QGuiApplication::restoreOverrideCursor();
        m_lifted = true;
    }
}

CursorPause::~CursorPause()
{
    if (m_lifted)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void tell(const QString& text, const QString& explanation)
{
    const CursorPause pause;
    Desktop::instance().messageBox(text, explanation);
}

QString notFound(const QString& path)
{
    return tr("The file \"%1\" cannot be found. It was not stamped.").arg(nameOf(path));
}

QString notRegular(const QString& path)
{
    return tr("\"%1\" is not a regular file (it is a folder, a device or a pipe). It was not stamped.").arg(nameOf(path));
}

QString pageNotStamped(const QString& path, int64_t page)
{
    return tr("Page %1 of the file \"%2\" cannot take the stamp (the page is damaged). The file was not stamped and "
              "nothing was written.")
        .arg(page)
        .arg(nameOf(path));
}

QString notPdf(const QString& path)
{
    return tr("The file \"%1\" is not a PDF file. It was not stamped.").arg(nameOf(path));
}

QString unreadable(const QString& path)
{
    return tr("The file \"%1\" cannot be read as a PDF document (it may be damaged, protected by a password or "
              "without pages). It was not stamped and nothing was written.")
        .arg(nameOf(path));
}

QString stopped(const QString& path)
{
    return tr("Stamping of \"%1\" was stopped. Nothing was written.").arg(nameOf(path));
}

QString notWritten(const QString& path)
{
    return tr("The stamped copy of \"%1\" could not be written. Nothing was written.").arg(nameOf(path));
}

QString damagedPage(const QString& path)
{
    return tr("The file \"%1\" has a damaged page that readers would show otherwise in a stamped copy. It was not "
              "stamped and nothing was written.")
        .arg(nameOf(path));
}

QString repairsBeforeWriting(const QString& path, const QStringList& repairs)
{
    // A file damaged all through gives many; the first ones tell what it is.
    constexpr qsizetype kShown = 8;
    QStringList shown = repairs.mid(0, kShown);
    if (repairs.size() > kShown)
        shown << tr("(and %1 more)").arg(repairs.size() - kShown);
    return tr("The file \"%1\" is damaged; it was repaired to be stamped:\n%2\nContinue writes the stamped copy "
              "with these repairs; Cancel writes nothing.")
        .arg(nameOf(path), shown.join(QLatin1Char('\n')));
}

QString conformanceNotKept(const QStringList& notes)
{
    return tr("%1\nContinue writes the stamped copy without that claim; Cancel writes nothing.")
        .arg(notes.join(QLatin1Char('\n')));
}

QString folderGone(const QString& path, const QString& folder)
{
    return tr("The destination folder \"%1\" was moved, removed or replaced while \"%2\" was being stamped. "
              "Nothing was written.")
        .arg(QDir::toNativeSeparators(folder), nameOf(path));
}

QString meantFor(const QString& reason, const QString& name, const QString& folder)
{
    return tr("%1\nThe stamped copy was to be \"%2\" in the folder \"%3\".")
        .arg(reason, name, QDir::toNativeSeparators(folder));
}

QString hiddenName(const QString& name)
{
    return tr("The name rule gives the name \"%1\", which begins with a dot: file managers hide such a file. "
              "Change the name rule. Nothing was written.")
        .arg(name);
}

QString stampPastEdge(const QList<int64_t>& pages)
{
    // The report is read at a glance: ten pages named at most.
    constexpr qsizetype kNamed = 10;
    QStringList named;
    for (qsizetype i = 0; i < pages.size() && i < kNamed; ++i)
        named << QString::number(pages.at(i));
    if (pages.size() > kNamed)
        named << QStringLiteral("\u2026");
    const QString list = named.join(QStringLiteral(", "));
    return pages.size() == 1 ? tr("The stamp runs past the edge of page %1.").arg(list)
                             : tr("The stamp runs past the edge of pages %1.").arg(list);
}

namespace {

// A length in points as the messages give it: whole, or to a tenth.
QString points(double value)
{
    return QString::number(std::round(value * 10) / 10, 'g', 12);
}

QString sizeText(const QSizeF& size)
{
    // The same in every language.
    return QStringLiteral("%1 \u00d7 %2 pt").arg(points(size.width()), points(size.height()));
}

}  // namespace

QString stampOffPages(const QString& path, const QList<StampOffPage>& pages)
{
    // The pages named, ten at most, grouped by their size in the order met.
    constexpr qsizetype kNamed = 10;
    QList<QSizeF> sizes;
    QList<QStringList> named;
    for (qsizetype i = 0; i < pages.size() && i < kNamed; ++i) {
        const StampOffPage& off = pages.at(i);
        const QSizeF size(std::round(off.pageSize.width() * 10) / 10, std::round(off.pageSize.height() * 10) / 10);
        qsizetype at = sizes.indexOf(size);
        if (at < 0) {
            at = sizes.size();
            sizes << size;
            named << QStringList();
        }
        named[at] << QString::number(off.page);
    }
    QStringList groups;
    for (qsizetype k = 0; k < sizes.size(); ++k)
        groups << named.at(k).join(QStringLiteral(", ")) + QStringLiteral(" (") + sizeText(sizes.at(k))
                      + QLatin1Char(')');
    QString list = groups.join(QStringLiteral("; "));
    if (pages.size() > kNamed)
        list += QStringLiteral(", \u2026");
    const QString stamp = pages.isEmpty() ? QString() : sizeText(pages.first().stampSize);
    return (pages.size() == 1
                ? tr("The stamp (%1) does not fit on page %2 of \"%3\": its text would run past the edge of the "
                     "page and not show whole. Make the stamp smaller or move it (position, offset). The file was "
                     "not stamped and nothing was written.")
                : tr("The stamp (%1) does not fit on pages %2 of \"%3\": its text would run past the edge of "
                     "these pages and not show whole. Make the stamp smaller or move it (position, offset). The "
                     "file was not stamped and nothing was written."))
        .arg(stamp, list, nameOf(path));
}

QString sizeOutOfRange(double size)
{
    return tr("The font size %1 leaves no readable stamp: a font size must lie between %2 and %3 points.")
        .arg(QString::number(size, 'g', 6), points(stamping::kSmallestSize),
             points(stamping::kLargestSize));
}

QString angleOutOfRange(double angle)
{
    return tr("The angle %1 leaves no readable stamp: an angle must lie between -%2 and %2 degrees.")
        .arg(QString::number(angle, 'g', 6), points(stamping::kLargestAngle));
}

QString noListedPage(const QString& path, const QString& pageList, int64_t pageCount)
{
    return tr("The page list \"%1\" names no page of \"%2\", whose last page is %3. The file was not stamped and "
              "nothing was written.")
        .arg(pageList, nameOf(path), QString::number(pageCount));
}

QString emptyStamp(const QString& path)
{
    return tr("The stamp is empty: it has no document number, no text and no frame, so it would leave no mark on "
              "the page. \"%1\" was not stamped and nothing was written.")
        .arg(nameOf(path));
}

Desktop::NameTakenQuestion nameTaken(const QString& name, const QString& source, const QString& keptName, bool inList)
{
    Desktop::NameTakenQuestion q;
    q.text = tr("A file named \"%1\" already exists in the destination folder.").arg(name);
    q.explanation = tr("Replace it with the stamped copy of \"%1\", keep both (the new file is then named \"%2\"), "
                       "or cancel the stamping of this file?")
                        .arg(nameOf(source), keptName);
    q.replace = tr("Replace");
    q.keepBoth = tr("Keep both");
    q.cancel = tr("Cancel");
    if (inList)
        q.forRest = tr("Same answer for the rest of the list");
    return q;
}

QString renameFailed(const QString& wanted, const QString& kept, const QString& reason)
{
    return tr("The stamped file could not be renamed \"%1\" (%2). It keeps the name \"%3\".").arg(wanted, reason, kept);
}

QString splitFailed(const QString& stampedName, const QString& reason)
{
    return tr("The stamped file could not be split into pieces (%1). No piece was kept. The stamped file \"%2\" is "
              "kept.")
        .arg(reason, stampedName);
}

QString splitFolderGone(const QString& stampedName, const QString& folder, bool removed)
{
    if (removed)
        return tr("The destination folder \"%1\" was removed while the stamped file \"%2\" was being split into "
                  "pieces. The stamped file and its pieces were removed with it.")
            .arg(QDir::toNativeSeparators(folder), stampedName);
    return tr("The destination folder \"%1\" was moved or replaced while the stamped file \"%2\" was being split "
              "into pieces. No piece was kept; the stamped file is in the folder where it was moved.")
        .arg(QDir::toNativeSeparators(folder), stampedName);
}

QString splitFileGone(const QString& stampedName, const QString& folder)
{
    return tr("The stamped file \"%1\" was moved or removed from the destination folder \"%2\" while it was "
              "being split into pieces. No piece was kept.")
        .arg(stampedName, QDir::toNativeSeparators(folder));
}

QString madeThenGone(const QString& path, const QString& name, const QString& folder)
{
    return tr("The stamped copy of \"%1\" was written as \"%2\", but it is no longer in the destination folder "
              "\"%3\": the file or the folder was moved or removed meanwhile.")
        .arg(nameOf(path), name, QDir::toNativeSeparators(folder));
}

QString piecesRenamed(const QStringList& names)
{
    return tr("Several pieces carry the same number. These pieces were given a suffix: %1.")
        .arg(names.join(QStringLiteral(", ")));
}

QString noPdfViewer(const QString& writtenPath)
{
    return tr("No application is set to open PDF files, so the stamped file is not displayed. It was written: "
              "\"%1\".")
        .arg(nameOf(writtenPath));
}

QString destinationUnwritable(const QString& folder)
{
    return tr("Nothing was stamped: no file can be written in the destination folder \"%1\".")
        .arg(QDir::toNativeSeparators(folder));
}

}  // namespace run_messages

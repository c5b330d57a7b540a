/*
 * Builds the texts a stamping run shows the user, all translated in the "Stamping" context, and
 * keeps the wait cursor out of the way of its dialogs. WaitCursor sets one shared override cursor
 * for the outermost of nested instances and restores it when the last one ends. CursorPause lifts
 * that cursor for as long as a message box or caution is open and sets it back afterwards. finding
 * turns a PdfFinding into one sentence, putting the page first when a part of a page is refused;
 * refused and beforeWriting wrap findings with the file's name. The remaining functions each
 * format one message, naming files by their file name and folders with native separators.
 */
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

// Number of live WaitCursor instances. CursorPause reads it and lifts the cursor only while it is
// above zero.
int waitDepth = 0;

// Every text goes through the "Stamping" context; when n is not -1 it selects the plural form and
// fills %n.
QString tr(const char* text, const char* disambiguation = nullptr, int n = -1)
{
    return QCoreApplication::translate("Stamping", text, disambiguation, n);
}

QString nameOf(const QString& path)
{
    // Uses the last path component. When that is empty (a path ending in a separator), the whole
    // path is shown with native separators. For example, "/tmp/a.pdf" is shown as "a.pdf".
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? QDir::toNativeSeparators(path) : name;
}

}  // namespace

WaitCursor::WaitCursor()
{
    // The depth is counted in every case, so the destructor stays balanced. The cursor is set only
    // by the outermost instance, and only when the application object is a QGuiApplication.
    if (waitDepth++ == 0 && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    // Restores only when the last nested instance ends and an override cursor is actually set.
    if (--waitDepth == 0 && QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

CursorPause::CursorPause()
{
    // Lifts the cursor only inside a run with an override set. m_lifted records this, so the
    // destructor puts back only what this pause took.
    if (waitDepth > 0 && QGuiApplication::overrideCursor()) {
        QGuiApplication::restoreOverrideCursor();
        m_lifted = true;
    }
}

CursorPause::~CursorPause()
{
    // Sets the wait cursor again only if this pause removed it.
    if (m_lifted)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void tell(const QString& text, const QString& explanation)
{
    // The pause lasts until the message box returns, so the user reads the message with a normal
    // cursor.
    const CursorPause pause;
    Desktop::instance().messageBox(text, explanation);
}

QString notFound(const QString& path)
{
    // These short messages name the file through nameOf, so a full path shows only its file name.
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

QString stopped(const QString& path)
{
    return tr("Stamping of \"%1\" was stopped. Nothing was written.").arg(nameOf(path));
}

QString notWritten(const QString& path)
{
    return tr("The stamped copy of \"%1\" could not be written. Nothing was written.").arg(nameOf(path));
}

namespace {

QString object(const PdfFinding& f)
{
    // Object number and generation as a PDF reference gives them, without the R: object 12,
    // generation 0 gives "12 0".
    return QStringLiteral("%1 %2").arg(f.object).arg(f.generation);
}

// The part of the document a finding concerns: "the font F1 of page 3".
QString partName(const PdfFinding& f)
{
    // The parts are in lower case so they can sit inside a sentence; sentence capitalizes them
    // when one opens a sentence.
    switch (f.part) {
    case PdfFinding::NoPart:
        break;
    case PdfFinding::Structure:
        return tr("the cross-reference table");
    case PdfFinding::Trailer:
        return tr("the trailer");
    case PdfFinding::Catalog:
        return tr("the document catalog");
    case PdfFinding::Information:
        return tr("the document information");
    case PdfFinding::PageTree:
        return tr("the page tree");
    case PdfFinding::Object:
        return tr("object %1").arg(object(f));
    case PdfFinding::Page:
        return tr("page %1").arg(f.page);
    case PdfFinding::Content:
        return tr("the content of page %1").arg(f.page);
    case PdfFinding::Resources:
        return tr("the resources of page %1").arg(f.page);
    case PdfFinding::Font:
        return tr("the font %1 of page %2").arg(f.resource).arg(f.page);
    case PdfFinding::Form:
        return tr("the form %1 of page %2").arg(f.resource).arg(f.page);
    case PdfFinding::Annotation:
        return tr("annotation %1 of page %2").arg(f.annotation).arg(f.page);
    case PdfFinding::Annotations:
        return tr("the annotations of page %1").arg(f.page);
    }
    // NoPart, and any value outside the listed cases, get this general wording.
    return tr("the file's structure");
}

// What was found wrong in a part.
QString noteText(PdfFinding::Note note)
{
    switch (note) {
    case PdfFinding::LengthWrong:
        return tr("a stream's length is wrong");
    case PdfFinding::UnknownWord:
        return tr("a word that cannot be read was read as text");
    case PdfFinding::KeyTwice:
        return tr("a key is given twice");
    case PdfFinding::WrongType:
        return tr("a value is not of the kind expected");
    case PdfFinding::NumberWrong:
        return tr("an object's number or header is wrong");
    case PdfFinding::EndMissing:
        return tr("an object or a stream is not closed");
    case PdfFinding::Undecodable:
        return tr("a stream cannot be decoded");
    case PdfFinding::OtherNote:
        break;
    }
    // OtherNote, and any value outside the cases, give the general "it is damaged".
    return tr("it is damaged");
}

// True when the user's table has `text`: it then gives its own forms for
// a count, while the English texts give the singular a text of its own.
bool inTable(const char* text)
{
    // A result equal to the English source means the table has no entry for it. The caller then
    // uses the English sentence with its own singular.
    return QCoreApplication::translate("Stamping", text) != QString::fromUtf8(text);
}

QString capitalized(QString text)
{
    // Upper-cases only the first character, and empty text is returned as it is. For example, "the
    // page tree" becomes "The page tree".
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    return text;
}

// The sentence of a finding, without the page it refuses.
QString sentence(const PdfFinding& f)
{
    using F = PdfFinding;
    switch (f.kind) {
    case F::None:
        break;
    case F::FileMissing:
        return tr("The file does not exist.");
    case F::NotAFile:
        return tr("It is not a regular file (it is a folder, a device or a pipe).");
    case F::EmptyFile:
        return tr("The file is empty.");
    case F::CannotOpen:
        return tr("The file cannot be opened: %1.").arg(f.detail);
    case F::Password:
        return tr("It is protected by a password. Remove the password first.");
    case F::NoHeader:
        return tr("It does not begin as a PDF document does.");
    case F::NoTable:
        return tr("Its cross-reference table cannot be found, and its objects do not give it again.");
    case F::NoCatalog:
        return tr("Its document catalog cannot be found.");
    case F::Unreadable:
        return tr("Its structure cannot be read.");
    case F::NoPages:
        return tr("It has no pages.");
    case F::PageTreeLoop:
        return tr("Its page tree loops back on itself.");
    case F::PageTreeTooDeep:
        // tr fills %n from limit through its plural handling. For example, a limit of 32 gives
        // "more than 32 levels deep".
        return tr("Its page tree is nested more than %n levels deep.", nullptr, int(f.limit));
    case F::PagesRepeated:
        return tr("Its page tree lists the same pages again more than %n times.", nullptr, int(f.limit));
    case F::PageAnnotations:
        // %n is filled first, from limit, and %1 then takes the page. Page 4 with a limit of 500
        // reads "Page 4 lists more than 500 annotations."
        return tr("Page %1 lists more than %n annotations.", nullptr, int(f.limit)).arg(f.page);
    case F::DocumentAnnotations:
        return tr("Its pages list more than %n annotations.", nullptr, int(f.limit));
    case F::PageUnreadable:
        return tr("Page %1 cannot be read.").arg(f.page);
    case F::CatalogAsPage:
        return tr("Its page tree lists the document catalog as page %1.").arg(f.page);
    case F::NotPagesLeftOut: {
        const char* many = "Its page tree lists %n entries that are not pages; they were left out.";
        // With count 1 and no translation of the plural text, the English singular sentence is
        // used. A translated table gives its own forms for every count.
        if (f.count == 1 && !inTable(many))
            return tr("Its page tree lists an entry that is not a page; it was left out.");
        return tr("Its page tree lists %n entries that are not pages; they were left out.", nullptr, int(f.count));
    }
    case F::PagesCountedFewer: {
        const char* many = "Its page tree counts %n pages but lists %1, and readers differ on the pages it has: some "
                           "show as many as it counts, others all it lists.";
        // Here %1 is the number of pages listed, taken from limit. Count 1 with limit 3 gives
        // "counts 1 page but lists 3 … some show only the first".
        if (f.count == 1 && !inTable(many))
            return tr("Its page tree counts 1 page but lists %1, and readers differ on the pages it has: some show "
                      "only the first, others all it lists.")
                .arg(f.limit);
        return tr("Its page tree counts %n pages but lists %1, and readers differ on the pages it has: some show as "
                  "many as it counts, others all it lists.",
                  nullptr, int(f.count))
            .arg(f.limit);
    }
    case F::PageFreed:
        return tr("Its page tree lists page %1 as object %2, which the file marks free; readers show that page, a "
                  "blank page or none, each their own way.")
            .arg(f.page)
            .arg(object(f));
    case F::TableHoldsOther:
        // A page of 0 chooses the second wording, which names no page and gives only the offset
        // and the object.
        return f.page ? tr("Where the file says its cross-reference table starts (offset %1), it holds another object "
                           "under the number of page %2 (%3).")
                            .arg(f.offset)
                            .arg(f.page)
                            .arg(object(f))
                      : tr("Where the file says its cross-reference table starts (offset %1), it holds object %2, "
                           "which the rest of the file places elsewhere; readers may take the object otherwise than "
                           "a copy would hold it.")
                            .arg(f.offset)
                            .arg(object(f));
    case F::TableRebuilt:
        return tr("Its cross-reference table was rebuilt.");
    case F::Repaired:
        // A part kept as it was read gets a short "Part: note." line. For example, a font F1 on
        // page 3 with KeyTwice reads "The font F1 of page 3: a key is given twice." Any other
        // outcome spells out the repair together with the object.
        if (f.outcome == F::Kept)
            return tr("%1: %2.").arg(capitalized(partName(f)), noteText(f.note));
        return tr("%1 (object %2) could be read only by repairing it (%3), and readers may show it otherwise.")
            .arg(capitalized(partName(f)), object(f), noteText(f.note));
    case F::KeyTwoValues:
        return tr("%1 (object %2) gives the key %3 two different values, and readers may take another one than a "
                  "copy would hold.")
            .arg(capitalized(partName(f)), object(f), f.key);
    case F::InDamagedObjectStream:
        return tr("Object %1 (%2) is kept in object stream %3, which is damaged.")
            .arg(object(f), partName(f))
            .arg(f.stream);
    case F::FontLengthWrong:
        return tr("The length of the embedded font %1 is wrong, and readers may take the font otherwise than a copy "
                  "would hold it.")
            .arg(object(f));
    case F::WordUnreadable:
        // A negative offset means no position is known, so the word and the offset are left out.
        if (f.offset < 0)
            return tr("%1 (object %2) holds a word that cannot be read, which readers take otherwise than a copy "
                      "would hold it.")
                .arg(capitalized(partName(f)), object(f));
        return tr("%1 (object %2) holds a word that cannot be read (\"%3\", at offset %4), which readers take "
                  "otherwise than a copy would hold it.")
            .arg(capitalized(partName(f)), object(f), f.word)
            .arg(f.offset);
    case F::NumberUnreadable:
        return tr("Object %1 holds a number that cannot be read (\"%2\", at offset %3), which readers take otherwise "
                  "than a copy would hold it.")
            .arg(object(f), f.word)
            .arg(f.offset);
    case F::FontsUnreadable:
        return tr("The fonts of page %1 cannot be read.").arg(f.page);
    case F::ContentUnreadable:
        return tr("The content of page %1 cannot be read.").arg(f.page);
    case F::BoxUnreadable:
        // key names the entry of the page's size that is damaged.
        return tr("The size of page %1 cannot be read: its %2 is damaged.").arg(f.page).arg(f.key);
    case F::ResourcesEndedEarly:
        return tr("The resources of page %1 cannot be read: %2 (object %3) has a key without a value, where readers "
                  "read on and take what follows for more of it; a copy would hold the page's resources otherwise.")
            .arg(f.page)
            .arg(partName(f), object(f));
    case F::ConformanceDropped:
        // word holds the conformance the file claims.
        return tr("The file claims to conform to %1; the stamped copy does not keep to PDF/A, and the claim was taken "
                  "out of its metadata.")
            .arg(f.word);
    case F::StatesUnbalanced:
        return tr("The content of page %1 is damaged: its graphic states are unbalanced beyond repair. The stamp may "
                  "be out of place on that page.")
            .arg(f.page);
    case F::SectionsUnbalanced:
        return tr("The content of page %1 is damaged: its marked-content sections are unbalanced beyond repair. The "
                  "stamp may be hidden on that page.")
            .arg(f.page);
    case F::OperandsMissing:
        return tr("The content of page %1 is damaged: an operator lacks operands, and readers stop drawing the page "
                  "there. The page's content was set apart so that the stamp shows above it.")
            .arg(f.page);
    case F::ContentUndecodable:
        return tr("The content of page %1 is damaged: it cannot be decoded. The page's content was set apart so that "
                  "the stamp shows above it.")
            .arg(f.page);
    case F::ContentUnfinished:
        return tr("The content of page %1 is damaged: it ends inside an unfinished string, array, dictionary or "
                  "inline image, which would take in the stamp. The page's content was set apart so that the stamp "
                  "shows above it.")
            .arg(f.page);
    case F::WriteFailed:
        return tr("The stamped copy cannot be written: %1").arg(f.detail);
    case F::SourceChanged:
        return tr("The file was changed while it was being stamped.");
    case F::SameFile:
        return tr("The stamped copy would take the place of the file itself, which is never overwritten.");
    case F::StepFailed:
        // A page of 0 means no page is known, and the sentence speaks of the whole file.
        return f.page ? tr("Page %1 cannot be read to its end: the file is damaged.").arg(f.page)
                      : tr("It cannot be read to its end: the file is damaged.");
    }
    // Kind None, and any value outside the cases, give this general sentence.
    return tr("It cannot be read as a PDF document.");
}

}  // namespace

QString finding(const PdfFinding& f)
{
    using F = PdfFinding;
    // The page comes first only for these kinds, only with a known page above 0, and only when the
    // outcome is not Kept. For example, WordUnreadable on page 5 gets "Page 5 cannot be read as
    // readers read it. " before its sentence.
    const QString said = sentence(f);
    // A page refused for a part of it: the page first.
    const bool ofPage = f.kind == F::KeyTwoValues || f.kind == F::InDamagedObjectStream || f.kind == F::FontLengthWrong
                        || f.kind == F::WordUnreadable || f.kind == F::NumberUnreadable
                        || (f.kind == F::Repaired && f.outcome != F::Kept) || f.kind == F::TableHoldsOther;
    if (ofPage && f.page > 0 && f.outcome != F::Kept)
        return tr("Page %1 cannot be read as readers read it. %2").arg(f.page).arg(said);
    return said;
}

QString refused(const QString& path, const PdfFinding& found)
{
    // finding's sentence ends with its own full stop, so it sits between the two sentences of this
    // frame.
    return tr("The file \"%1\" was not stamped. %2 Nothing was written.").arg(nameOf(path), finding(found));
}

Caution beforeWriting(const QString& path, const QList<PdfFinding>& repairs, const QStringList& notices)
{
    Caution c;
    c.goOn = tr("Continue");
    // Without repairs, the caution text is the notices alone, joined by spaces into one paragraph,
    // and the explanation names the file.
    if (repairs.isEmpty()) {
        c.text = notices.join(QLatin1Char(' '));
        c.explanation = tr("Continue writes the stamped copy of \"%1\"; Cancel writes nothing.").arg(nameOf(path));
        return c;
    }
    // A file damaged all through gives many; the first ones tell what it is.
    constexpr qsizetype kShown = 8;
    QStringList lines;
    // At most eight repairs are listed as bullet lines. For example, 11 repairs give 8 bullets and
    // then "(and 3 more)".
    for (qsizetype i = 0; i < repairs.size() && i < kShown; ++i)
        lines << QStringLiteral("\u2022 ") + finding(repairs.at(i));
    if (repairs.size() > kShown)
        lines << tr("(and %n more)", nullptr, int(repairs.size() - kShown));
    // Notices follow the repair lines, one per line, and are not counted among the eight.
    lines << notices;
    c.text = tr("The file \"%1\" is damaged; it was repaired to be stamped:\n%2")
                 .arg(nameOf(path), lines.join(QLatin1Char('\n')));
    c.explanation = tr("Continue writes the stamped copy with these repairs; Cancel writes nothing.");
    return c;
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
    // Only the first ten pages are named, and one ellipsis stands for the rest. For example, 12
    // pages list 1 to 10 and then "…".
    for (qsizetype i = 0; i < pages.size() && i < kNamed; ++i)
        named << QString::number(pages.at(i));
    if (pages.size() > kNamed)
        named << QStringLiteral("\u2026");
    const QString list = named.join(QStringLiteral(", "));
    // The singular wording depends on the full count of pages, not on how many are named.
    return pages.size() == 1 ? tr("The stamp runs past the edge of page %1.").arg(list)
                             : tr("The stamp runs past the edge of pages %1.").arg(list);
}

namespace {

// A length in points as the messages give it: whole, or to a tenth.
QString points(double value)
{
    // Rounds to a tenth; 'g' with 12 digits drops trailing zeros. So 12.0 prints as "12" and
    // 12.345 as "12.3".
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
        // Sizes are rounded to a tenth before they are compared, so pages that differ by less than
        // the printed precision fall in one group. For example, 595.28 and 595.3 both become
        // 595.3.
        const QSizeF size(std::round(off.pageSize.width() * 10) / 10, std::round(off.pageSize.height() * 10) / 10);
        // sizes and named are parallel lists: a size not met before opens a new group at the end,
        // so groups keep the order first met.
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
    // The groups cover only the first ten pages, and the ellipsis follows only when more pages
    // were given.
    if (pages.size() > kNamed)
        list += QStringLiteral(", \u2026");
    // The stamp size comes from the first entry; an empty list leaves it empty.
    const QString stamp = pages.isEmpty() ? QString() : sizeText(pages.first().stampSize);
    // The singular wording depends on the total number of pages passed in.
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
    // The size entered is shown to six significant digits, and the bounds in the same format as
    // points.
    return tr("The font size %1 leaves no readable stamp: a font size must lie between %2 and %3 points.")
        .arg(QString::number(size, 'g', 6), points(stamping::kSmallestSize),
             points(stamping::kLargestSize));
}

QString angleOutOfRange(double angle)
{
    // The range is symmetric: the largest angle is shown both negated and as it is.
    return tr("The angle %1 leaves no readable stamp: an angle must lie between -%2 and %2 degrees.")
        .arg(QString::number(angle, 'g', 6), points(stamping::kLargestAngle));
}

QString noListedPage(const QString& path, const QString& pageList, int64_t pageCount)
{
    // The page count is shown as a plain number, so it can be checked against the list entered.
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
    // The button for answering the rest of the list is given text only when the file is part of a
    // list; otherwise forRest is left as it was constructed.
    if (inList)
        q.forRest = tr("Same answer for the rest of the list");
    return q;
}

QString renameFailed(const QString& wanted, const QString& kept, const QString& reason)
{
    // The arguments are filled in the order wanted, reason, kept, matching %1, %2 and %3.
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
    // removed chooses the wording: a removed folder took the stamped file and its pieces with it,
    // while a moved or replaced one still holds the stamped file.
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
    // The copy was written, so this tells where it was meant to be rather than saying that nothing
    // was written.
    return tr("The stamped copy of \"%1\" was written as \"%2\", but it is no longer in the destination folder "
              "\"%3\": the file or the folder was moved or removed meanwhile.")
        .arg(nameOf(path), name, QDir::toNativeSeparators(folder));
}

QString piecesRenamed(const QStringList& names)
{
    // names lists the pieces that were given a suffix, separated by commas.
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
    // The folder is named with native separators because it is shown in full, not through nameOf.
    return tr("Nothing was stamped: no file can be written in the destination folder \"%1\".")
        .arg(QDir::toNativeSeparators(folder));
}

}  // namespace run_messages

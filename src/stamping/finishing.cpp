// The last step of a stamping run, once the stamped file is written under the
// run's work file: the file takes its final name (the one showing its range of
// numbers, or the name rule's name), and is split into one file per piece in a
// new pieces folder when asked. A taken final name is replaced only when the
// user says so; the pieces folder and its pieces never replace anything.

#include "base/log.h"
#include "shared/translation.h"
#include "numbering/names.h"
#include "platform/desktop.h"
#include "platform/file_io.h"
#include "stamping/output_names.h"
#include "stamping/output_placing.h"
#include "stamping/stamp_run.h"
#include "stamping/run_engine.h"
#include "stamping/run_messages.h"
#include "stamping/stamped_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

#include <cerrno>
#include <sys/stat.h>

namespace {

// Gives the stamped file `wanted` as its name; false when it took none (the
// user cancelled the file, the folder is gone, or the error is in `error`).
bool placeAs(StampedFile& out, const QString& wanted, const output_placing::Placing& how,
             std::optional<IoError>* error = nullptr)
{
    if (!out.folder) {
        if (error)
            *error = IoError::fromErrno(EBADF);
        return false;
    }
    const output_placing::Placed placed = output_placing::place(*out.folder, out.workName, wanted, how);
    if (placed.outcome != output_placing::Placed::Done) {
        if (placed.outcome == output_placing::Placed::FolderGone) {
            out.toldGone = true;
            run_messages::tell(run_messages::folderGone(out.source, out.folder->path()));
        }
        out.cancelled = placed.outcome == output_placing::Placed::Cancelled;
        if (error)
            *error = placed.error;
        return false;
    }
    out.outFile = placed.path;
    out.outName = QFileInfo(placed.path).fileName();
    out.workName = out.outName;
    return true;
}

void tellNotWritten(const StampedFile& out, const QString& wanted, const std::optional<IoError>& error)
{
    if (error)
        run_messages::tell(run_messages::notWritten(out.source),
                           run_messages::meantFor(error->text(), wanted,
                                                  out.folder ? out.folder->path() : QFileInfo(out.outFile).absolutePath()));
}

}  // namespace

namespace stamping {

output_placing::Placing placing(const StampedFile& out, const RunMemory& memory)
{
    return output_placing::Placing{out.source, memory.list != nullptr,
                                   memory.list ? &memory.list->nameTakenForRest : nullptr};
}

bool renameRange(StampedFile& out, const RunSettings& settings, const RunMemory& memory)
{
    QString wanted = out.outName;
    const bool numbered = settings.pageListOn || (settings.fl_allPages && settings.fl_Increment);
    if (settings.fl_change_nom && out.n > 1 && numbered) {
        QString range;
        if (settings.fl_deci()) {
            // A composed number names the file by its first member alone.
            const QString separ = settings.separ();
            const qsizetype at = separ.size() == 1 ? out.number.lastIndexOf(separ) : -1;
            const QString firstMember = at < 0 ? QString() : out.number.left(at);
            range = numbering::do_NewName(settings.composedName, sourceBaseName(out.source, memory.list), firstMember);
        } else {
            range = output_names::rangeName(out.outName, settings.separName, Translation::dc_to(), out.last);
        }
        range = output_names::safeFileName(range);
        if (output_names::isUsableFileName(range) && !output_names::isHiddenName(range))
            wanted = range;
    }
    const output_placing::Placing how = placing(out, memory);
    std::optional<IoError> error;
    if (!placeAs(out, wanted, how, &error)) {
        if (!error || wanted == out.outName) {
            tellNotWritten(out, wanted, error);
            return false;
        }
        // The range name cannot be made (too long for the file system, for
        // one): the file takes the name rule's name, and the user is told.
        const std::optional<IoError> rangeError = error;
        if (!placeAs(out, out.outName, how, &error)) {
            tellNotWritten(out, out.outName, error);
            return false;
        }
        run_messages::tell(run_messages::renameFailed(wanted, out.outName, rangeError->message));
    }
    if (settings.fl_display_stampedPDF)
        displayStamped(out.outFile, memory);
    return true;
}

void displayStamped(const QString& path, const RunMemory& memory)
{
    if (Desktop::instance().openFile(path) || (memory.toldNoPdfViewer && *memory.toldNoPdfViewer))
        return;
    if (memory.toldNoPdfViewer)
        *memory.toldNoPdfViewer = true;
    run_messages::tell(run_messages::noPdfViewer(path), QDir::toNativeSeparators(path));
}

bool splitPieces(StampedFile& out, const RunSettings& settings, const RunMemory& memory)
{
    // The stamped file stays whole beside its pieces, under the name rule's name.
    std::optional<IoError> error;
    if (!placeAs(out, out.outName, placing(out, memory), &error)) {
        tellNotWritten(out, out.outName, error);
        return false;
    }
    if (out.numbers.size() < 2 || !out.folder)
        return true;

    // The pieces folder: a new folder named after the numbers and the time
    // the stamped file was made, made in the held destination folder.
    const HeldFolder& dest = *out.folder;
    // Why the split stopped, told once: the destination folder gone from its
    // place, or the stamped file gone from it (whatever failed then), or
    // `reason`, about the file or folder at `where`.
    const auto tellSplitFailed = [&out, &dest](const QString& reason, const QString& where = QString()) {
        if (!dest.stillAtPath()) {
            out.toldGone = true;
            run_messages::tell(run_messages::splitFolderGone(out.outName, dest.path(), dest.removed()));
        } else if (!dest.holdsFile(out.outName, out.written)) {
            out.toldGone = true;
            run_messages::tell(run_messages::splitFileGone(out.outName, dest.path()));
        } else {
            run_messages::tell(run_messages::splitFailed(out.outName, reason), QDir::toNativeSeparators(where));
        }
    };
    if (!dest.stillAtPath()) {
        tellSplitFailed(QString());
        return true;
    }
    QStringList safeNumbers;
    for (const QString& number : out.numbers)
        safeNumbers << output_names::safeFileName(number);
    const QString wantedFolder = output_names::piecesFolderName(
        Translation::dc_Pieces_spc(), safeNumbers, fileCreationTime(out.written), dest.maxNameBytes());
    const QString folderName = output_placing::freeName(dest, wantedFolder);
    std::optional<IoError> madeError = folderName.isEmpty() ? IoError::fromErrno(EEXIST) : dest.makeFolder(folderName);
    const auto pieces = std::make_shared<HeldFolder>();
    if (!madeError && (madeError = pieces->open(dest, folderName)))
        dest.removeFolder(folderName);
    if (madeError) {
        tellSplitFailed(madeError->message, dest.filePath(folderName));
        return true;
    }

    // A split that fails keeps no piece: the pieces written and their
    // folder are removed, and the user is told which piece failed and why.
    QStringList written;
    const auto fail = [&](const QString& reason, const QString& pieceName) {
        for (const QString& name : written)
            pieces->remove(name);
        dest.removeFolder(folderName);
        tellSplitFailed(reason, pieceName.isEmpty() ? pieces->path() : pieces->filePath(pieceName));
        return true;
    };

    // The pieces are made from the stamped file the run wrote, read through
    // its own open file: never from another file put at its name or in
    // place of its folder meanwhile.
    RunEngine engine2;
    engine2.SetImportFlags(PdfEngine::kImportAll);
    engine2.SetUseGlobalImpFiles(true);
    const int opened = engine2.OpenImportFile(out.written, dest.filePath(out.outName));
    const int count = opened < 0 ? -1 : engine2.GetInPageCount();
    if (count < 0)
        return fail(run_messages::finding(engine2.refusal()), QString());

    QStringList suffixed;
    for (qsizetype k = 0; k < out.numbers.size(); ++k) {
        // Two pieces may carry the same number: the second gets a suffix.
        const QString wanted = output_names::safeFileName(Translation::dc_Piece_spc() + out.numbers.at(k)
                                                          + QStringLiteral(".pdf"));
        QString pieceName = output_placing::freeName(*pieces, wanted);
        const int first = int(out.pages.at(k));
        const int lastPage = k + 1 < out.numbers.size() ? int(out.pages.at(k + 1)) - 1 : count;
        // Each piece is written under a work file of its own in the pieces
        // folder and takes its name once whole; the name is never taken from
        // a file already there.
        output_placing::WorkFile work;
        if (pieceName.isEmpty())
            return fail(IoError::fromErrno(EEXIST).message, wanted);
        if (!work.create(pieces, pieceName))
            return fail(work.error() ? work.error()->message : QString(), wanted);
        bool ok = engine2.CreateNewPDF(work.descriptor(), pieceName);
        if (ok) {
            // A page that cannot be taken over fails the piece: a piece is
            // never written without one of its pages.
            ok = engine2.ImportPDFPage(first, 1.0, 1.0) > 0;
            for (int q = first + 1; ok && q <= lastPage && !engine2.Stopped; ++q) {
                qCDebug(lcVellox).noquote() << QString::number(q);
                ok = engine2.Append() && engine2.ImportPageEx(q, 1.0, 1.0) > 0;
                engine2.EndPage();
            }
            ok = ok && !engine2.Stopped && !engine2.refused() && engine2.CloseFile();
        }
        QString reason = ok                ? QString()
                         : engine2.Stopped ? run_messages::stopped(pieces->filePath(pieceName))
                                           : run_messages::finding(engine2.refusal());
        for (int attempt = 0; ok && attempt < 100; ++attempt) {
            const std::optional<IoError> renamed = pieces->renameWithoutReplacing(work.name(), pieceName);
            if (!renamed)
                break;
            const QString next = renamed->code == EEXIST ? output_placing::freeName(*pieces, wanted) : QString();
            if (next.isEmpty() || attempt == 99) {
                ok = false;
                reason = renamed->message;
            }
            pieceName = next;
        }
        if (!ok) {
            work.discard();
            return fail(reason, pieceName.isEmpty() ? wanted : pieceName);
        }
        work.placed();
        written << pieceName;
        if (pieceName != wanted)
            suffixed << pieceName;
    }
    // Whole, and where the user finds them beside the stamped file: the
    // pieces stay.
    if (!dest.stillAtPath() || !dest.holdsFile(out.outName, out.written))
        return fail(QString(), QString());
    if (!suffixed.isEmpty())
        run_messages::tell(run_messages::piecesRenamed(suffixed));
    if (settings.fl_display_stampedPDF) {
        for (const QString& name : written)
            displayStamped(pieces->filePath(name), memory);
    }
    return true;
}

}  // namespace stamping

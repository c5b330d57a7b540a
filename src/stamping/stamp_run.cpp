// The stamping run: one PDF file in, its stamped copy in the destination
// folder out, the next number proposed and the result reported.

#include "stamping/stamp_run.h"

#include "shared/file_types.h"
#include "shared/translation.h"
#include "numbering/increment.h"
#include "numbering/names.h"
#include "numbering/page_list.h"
#include "platform/desktop.h"
#include "platform/file_io.h"
#include "stamping/output_placing.h"
#include "stamping/run_engine.h"
#include "stamping/run_messages.h"
#include "stamping/stamp_drawing.h"
#include "stamping/stamp_fields.h"
#include "stamping/stamp_preview.h"
#include "stamping/stamped_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRectF>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// The stamp height as a whole number of points, cut toward zero.
int64_t wholePoints(double height)
{
    if (!std::isfinite(height))
        return 0;
    if (height >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (height <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int64_t(std::trunc(height));
}

// The open page as readers show it, in the stamp's coordinates, with a
// point to spare on every side.
QRectF visiblePage(PdfEngine& engine)
{
    return QRectF(0, 0, engine.GetPageWidth(), engine.GetPageHeight()).adjusted(-1, -1, 1, 1);
}

// Whether the file at `path` is of the PDF type.
bool isPdfFile(const QString& path)
{
    return FileTypes1::Pdf().matches(QFileInfo(path).fileName());
}

}  // namespace

namespace stamping {

int unusableSize(const RunSettings& settings)
{
    return unusableSize(settings.fields, settings.type_Plomek);
}

RunResult stampFile(const RunSettings& settings, const QString& source, const RunMemory& memory)
{
    RunResult result;
    result.fl_zero = settings.fl_zero;
    // The number that follows `num` (the second member counts up when
    // `second`), with the run's leading-zero memory.
    const auto next = [&result, &settings](const QString& num, bool second) {
        return numbering::Incremente(num, second, result.fl_zero, settings.fl_deci(), settings.separ());
    };
    // A message the run itself tells, kept in the result as well.
    const auto tell = [&result](const QString& text, const QString& explanation = QString()) {
        result.failure = text;
        run_messages::tell(text, explanation);
    };

    // Destination.
    if (settings.dest_folder.isEmpty()) {
        tell(Translation::dc_select_folder());
        return result;
    }
    // Font sizes.
    result.unusableSize = unusableSize(settings);
    if (result.unusableSize >= 0) {
        const double size = settings.fields.size[size_t(result.unusableSize)];
        tell(judgeSize(size) == SizeVerdict::Null ? Translation::dc_null_Size() : run_messages::sizeOutOfRange(size));
        return result;
    }
    // An angle that turns the stamp by no readable amount.
    if (!isUsableAngle(settings.angleRot)) {
        result.unusableAngle = true;
        tell(run_messages::angleOutOfRange(settings.angleRot));
        return result;
    }
    // A stamp that would leave no mark is not put on any page.
    if (stampDrawsNothing(settings)) {
        tell(run_messages::emptyStamp(source), QDir::toNativeSeparators(source));
        return result;
    }
    // Stamp height, measured as the preview measures it (which also gives
    // the widest block line for the block stamp's width), and the number.
    const StampLayout layout = layoutStamp(settings);
    result.stampHeight = layout.height;
    result.widest = layout.widest;
    RunSettings s = settings;
    if (layout.widest >= 0)
        s.ind_Largeur_max = layout.widest;
    const int64_t h = wholePoints(layout.height);
    StampedFile& out = result.file;
    out.number = s.number();
    out.last = out.number;

    // Source: a PDF file that is there.
    out.source = source;
    if (out.source.isEmpty())
        return result;
    const QFileInfo sourceInfo(out.source);
    if (!sourceInfo.isFile()) {
        tell(sourceInfo.exists() ? run_messages::notRegular(out.source) : run_messages::notFound(out.source),
             QDir::toNativeSeparators(out.source));
        return result;
    }
    if (!isPdfFile(out.source)) {
        tell(run_messages::notPdf(out.source), QDir::toNativeSeparators(out.source));
        return result;
    }

    const run_messages::WaitCursor busy;
    // Engine; released on every road out of the run.
    RunEngine engine;
    // Output file. The document is written under a work file of the run's
    // own, removed on every road out of the run unless it takes its final
    // name (below): nothing of the user's is replaced before the user says so.
    QString outFile;
    if (!createOutputFile(s, out.source, out.number, outFile, out.outName, memory.list))
        return result;
    // The destination folder is held open from here on: the work file is
    // made, written, named and removed in that very folder, whatever becomes
    // of its path meanwhile.
    auto folder = std::make_shared<HeldFolder>();
    const QString folderPath = QFileInfo(outFile).absolutePath();
    if (const std::optional<IoError> error = folder->open(folderPath)) {
        reportIoError(*error, QDir::toNativeSeparators(folderPath));
        return result;
    }
    out.folder = folder;
    output_placing::WorkFile work;
    if (!work.create(out.folder, out.outName)) {
        if (!folder->stillAtPath())
            tell(run_messages::folderGone(out.source, folder->path()));
        else
            tell(run_messages::notWritten(out.source),
                 run_messages::meantFor(work.error() ? work.error()->text() : QString(), out.outName, folder->path()));
        return result;
    }
    out.workName = work.name();
    out.written = work.descriptor();
    out.outFile = folder->filePath(work.name());
    // A run that ends here says why once its work file is gone.
    const auto giveUp = [&work, &tell](const QString& text, const QString& explanation = QString()) {
        work.discard();
        tell(text, explanation);
    };
    // The user stopped the run in the caution before writing.
    const auto stopped = [&result, &giveUp, &out] {
        result.stopped = true;
        giveUp(run_messages::stopped(out.source));
    };
    // The engine refused the file: the first thing it found says why.
    const auto refused = [&result, &giveUp, &out, &engine] {
        result.refusal = engine.refusal();
        giveUp(run_messages::refused(out.source, engine.refusal()), QDir::toNativeSeparators(out.source));
    };
    // What went wrong in writing, with the name the copy was to take.
    const auto writeFailure = [&out, &folder](const QString& reason) {
        return run_messages::meantFor(reason, out.outName, folder->path());
    };
    // Output document.
    if (!engine.CreateNewPDF(work.descriptor(), out.outName)) {
        giveUp(QCoreApplication::translate("Stamping", "Nom : ") + out.outName
               + QCoreApplication::translate("Stamping", " --- Fichier : ") + QDir::toNativeSeparators(outFile)
               + QCoreApplication::translate("Stamping", " --- Error : ") + engine.GetErrorMessage());
        return result;
    }
    // Set-up and import. The damage the engine repairs is told once,
    // before the copy is written.
    initPdf(engine, s);
    engine.holdWarnings(out.source);
    const int opened = engine.OpenImportFile(out.source, 0, QString());
    const int total = opened < 0 ? -1 : engine.ImportPDFFile(1, 1.0, 1.0);
    engine.CloseImportFile();
    if (engine.Stopped) {
        stopped();
        return result;
    }
    if (total <= 0 || engine.refused()) {
        refused();
        return result;
    }
    int64_t n = total;

    // Page list. The expanded list is kept here as well as shown in the
    // window's field, so that a list longer than the field holds still
    // selects right.
    QList<int64_t> listedPages;
    const bool listed = s.pageListOn;
    bool split = false;
    if (listed) {
        QString expression = s.pageList;
        split = numbering::removeSplitCode(expression);
        const QString pageList = numbering::evalue_pagesToStamp(expression, n);
        listedPages = numbering::listedPages(pageList, n);
        // A list that names no page of this file would stamp nothing: the
        // file is not stamped, nothing is written or reported, and the field
        // keeps the list as typed for the next file.
        if (listedPages.isEmpty()) {
            giveUp(run_messages::noListedPage(out.source, s.pageList, total));
            return result;
        }
        result.pageListShown = pageList;
    }
    result.fl_toDecompose = split;
    // Colour.
    const QColor& c = s.color_Plomek;
    const int64_t colour = PdfEngine::RGB(c.red(), c.green(), c.blue());
    // Pages covered.
    if (!s.fl_allPages && !listed)
        n = 1;
    // Annotations become page content before the stamp goes on top. A
    // flattening that fails, or that a damaged page refuses, ends the run.
    if (engine.GetAnnotCount() > 0 && !engine.FlattenAnnots(0)) {
        if (engine.Stopped)
            stopped();
        else
            refused();
        return result;
    }

    // Page loop. Without a list every covered page is stamped; with one,
    // the listed pages that exist, in page order.
    std::vector<bool> selected(size_t(n) + 1, !listed);
    for (const int64_t page : listedPages)
        selected[size_t(page)] = true;
    const bool incrementAll = s.fl_allPages && s.fl_Increment;
    QList<run_messages::StampOffPage> offPages;
    for (int64_t i = 1; i <= n && !engine.Stopped; ++i) {
        if (!selected[size_t(i)])
            continue;
        // A page that cannot be opened, or that does not take the stamp, is
        // not stamped: the run writes nothing rather than a copy that lacks
        // a stamp that was asked for.
        const bool opened = engine.EditPage(int(i));
        if (opened) {
            // Where the stamp lies: its words must lie whole on the page
            // readers show (the page's box within its media box, turned as
            // shown), or the file is refused; the frame or a circle may run
            // past the edge, which the report notes. A stamp without words
            // (a frame, circles) must lie whole on the page.
            QRectF words;
            const QRectF extent = s.type_Plomek == 1
                ? drawBlockStamp(engine, s, h, out.number, colour, n, total, i, &words)
                : drawCircularStamp(engine, s, h, out.number, colour, n, total, i, &words);
            const QRectF page = visiblePage(engine);
            if (!page.contains(words.isEmpty() ? extent : words))
                offPages << run_messages::StampOffPage{i, QSizeF(engine.GetPageWidth(), engine.GetPageHeight()),
                                                       extent.size()};
            else if (!page.contains(extent))
                result.pagesTooSmall << i;
        }
        if (!opened || !engine.EndPage()) {
            if (engine.Stopped) {
                stopped();
            } else {
                result.refusal = engine.refusal();
                giveUp(run_messages::pageNotStamped(out.source, i),
                       engine.refused() ? run_messages::finding(engine.refusal()) : QString());
            }
            return result;
        }
        out.numbers << out.number;
        out.pages << i;
        out.last = out.number;
        if (incrementAll)
            out.number = next(out.number, true);
        if (listed)
            out.number = next(out.number, true);
    }
    out.n = n;
    // A stamp that would not show whole on a page it names: the file is
    // refused, the pages and sizes named, and nothing is written.
    if (!offPages.isEmpty() && !engine.Stopped) {
        for (const run_messages::StampOffPage& off : std::as_const(offPages))
            result.pagesStampOff << off.page;
        giveUp(run_messages::stampOffPages(out.source, offPages));
        return result;
    }

    // Write. A refused or stopped run or a failed write leaves nothing
    // behind and reports nothing as done. (What the engine could not draw
    // refuses the file: a copy would lack a part of the stamp.)
    if (engine.refused()) {
        refused();
        return result;
    }
    result.repairs = engine.repairs();
    if (!engine.tellWarnings() || engine.Stopped) {
        stopped();
        return result;
    }
    if (!engine.CloseFile()) {
        if (engine.Stopped)
            stopped();
        else if (!folder->stillAtPath())
            giveUp(run_messages::folderGone(out.source, folder->path()));
        else if (engine.refused() && engine.refusal().kind != PdfFinding::WriteFailed
                 && engine.refusal().kind != PdfFinding::SourceChanged)
            refused();
        else
            giveUp(run_messages::notWritten(out.source),
                   writeFailure(engine.refused() ? run_messages::finding(engine.refusal()) : QString()));
        return result;
    }

    // The final name (the range name, or the name rule's name beside the
    // pieces). A file the user cancelled, or that could take no name, leaves
    // nothing behind and reports nothing as done.
    if (!(split ? splitPieces(out, s, memory) : renameRange(out, s, memory))) {
        result.cancelled = out.cancelled;
        return result;
    }
    // Made, and still where the user finds it: the file's name in the
    // destination folder leads to the very file written. Moved or removed
    // meanwhile (with its folder or alone), it is not reported as made.
    const bool inPlace = folder->stillAtPath() && folder->holdsFile(out.outName, out.written);
    work.placed();
    if (!inPlace) {
        result.gone = true;
        if (!out.toldGone)
            tell(run_messages::madeThenGone(out.source, out.outName, folder->path()));
        return result;
    }
    result.stamped = true;
    if (!result.pagesTooSmall.isEmpty())
        result.note = run_messages::stampPastEdge(result.pagesTooSmall);

    // Next number.
    if (!s.fields.text[0].isEmpty()) {
        const QString& from = out.last;
        bool second;
        if (s.option_Inc == 1) {
            const bool several = s.fl_deci() && n > 1 && (s.pageListOn || (s.fl_allPages && s.fl_Increment));
            second = !several;
        } else {
            second = s.option_Inc != 0;
        }
        result.nextNumber = next(from, second);
    }

    // The line of the list of stamped pieces.
    QString line = numbering::ListWOpdf(out.outName);
    if (!s.composedName.contains(QStringLiteral("#f")))
        line += QLatin1Char(' ') + numbering::ListWOpdf(sourceInfo.fileName());
    result.piecesLine = line;
    return result;
}

}  // namespace stamping

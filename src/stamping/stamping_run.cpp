// The stamping run: one PDF file in, its stamped copy in the destination
// folder out, the next number proposed and the result reported.

#include "app/file_types.h"
#include "app/globals.h"
#include "base/log.h"
#include "app/translation.h"
#include "dialogs/window_list.h"
#include "main_window/window1.h"
#include "numbering/increment.h"
#include "numbering/names.h"
#include "numbering/page_list.h"
#include "platform/desktop.h"
#include "stamping/output_placing.h"
#include "stamping/run_engine.h"
#include "stamping/run_guard.h"
#include "stamping/run_messages.h"
#include "stamping/stamp_fields.h"
#include "stamping/stamped_file.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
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

// Whether the file at `path` is of the PDF type.
bool isPdfFile(const QString& path)
{
    return FileTypes1::Pdf().matches(QFileInfo(path).fileName());
}

}  // namespace

double Window1::calcul_h_plomekPDF()
{
    // Measured now rather than taken from the last paint, which may not have
    // happened yet for the current settings (a window never shown, a change
    // whose repaint is still queued).
    return measureStamp();
}

bool Window1::taille_nulle()
{
    const auto refuse = [this](int i) {
        run_messages::tell(Translation::dc_null_Size());
        SizeTF[i]->setFocus();
        SizeTF[i]->setSelection(0, 256);
        return true;
    };
    // Only a size the drawers can use passes: a negative or an endless size is
    // refused like 0.
    const auto usable = [this](int i) { return stamping::isDrawableSize(stamping::stampSize(SizeTF[i]->text())); };
    if (!usable(0))
        return refuse(0);
    // The circular stamp draws four lines, the block stamp six.
    const int lastLine = Globals::type_Plomek == 1 ? 6 : 4;
    for (int i = 1; i <= lastLine; ++i) {
        if (!DataTF[i]->text().isEmpty() && !usable(i))
            return refuse(i);
    }
    return false;
}

void Window1::do_Number_pdf_file(DragItem& item)
{
    // The whole run counts as one: the entrances refuse a second run while a
    // dialog of this one is on screen.
    const RunGuard run;

    // 1. Destination.
    if (Globals::dest_folder.isEmpty())
        do_choose_Folder();
    if (Globals::dest_folder.isEmpty()) {
        run_messages::tell(Translation::dc_select_folder());
        return;
    }
    // 2. Font sizes.
    if (taille_nulle())
        return;
    // 3. Stamp height, 4. number.
    const int64_t h = wholePoints(calcul_h_plomekPDF());
    StampedFile out;
    out.number = DataTF[0]->text();
    out.last = out.number;

    // 5. Source: a PDF file that is there.
    out.source = item.FolderItem();
    if (out.source.isEmpty())
        return;
    const QFileInfo sourceInfo(out.source);
    if (!sourceInfo.isFile()) {
        run_messages::tell(sourceInfo.exists() ? run_messages::notRegular(out.source) : run_messages::notFound(out.source),
                           QDir::toNativeSeparators(out.source));
        return;
    }
    if (!isPdfFile(out.source)) {
        run_messages::tell(run_messages::notPdf(out.source), QDir::toNativeSeparators(out.source));
        return;
    }

    const run_messages::WaitCursor busy;
    // 6. Engine; released on every road out of the run.
    RunEngine engine;
    // 7. Output file. The document is written under a work file of the run's
    // own, removed on every road out of the run unless it takes its final
    // name (17): nothing of the user's is replaced before the user says so.
    QString outFile;
    if (!create_outputfile(outFile, out.outName, item, out.number))
        return;
    output_placing::WorkFile work;
    if (!work.create(QFileInfo(outFile).absolutePath(), out.outName))
        return;
    out.outFile = work.path();
    // A run that ends here says why once its work file is gone.
    const auto giveUp = [&work](const QString& text, const QString& explanation = QString()) {
        work.discard();
        run_messages::tell(text, explanation);
    };
    // 8. Output document.
    if (!engine.CreateNewPDF(out.outFile)) {
        giveUp(QCoreApplication::translate("Stamping", "Nom : ") + out.outName
               + QCoreApplication::translate("Stamping", " --- Fichier : ") + QDir::toNativeSeparators(outFile)
               + QCoreApplication::translate("Stamping", " --- Error : ") + engine.GetErrorMessage());
        return;
    }
    // 9. Set-up, 10. import.
    init_pdf(engine);
    const int opened = engine.OpenImportFile(out.source, 0, QString());
    const int total = opened < 0 ? -1 : engine.ImportPDFFile(1, 1.0, 1.0);
    engine.CloseImportFile();
    if (engine.Stopped) {
        giveUp(run_messages::stopped(out.source));
        return;
    }
    if (total <= 0) {
        giveUp(run_messages::unreadable(out.source), engine.GetErrorMessage());
        return;
    }
    int64_t n = total;

    // 11. Page list. The expanded list is kept here as well as shown in the
    // field, so that a list longer than the field holds still selects right.
    QString pageList;
    QList<int64_t> listedPages;
    const bool listed = CB_que_pages->isChecked();
    if (listed) {
        QString expression = TextField1->text();
        const bool split = numbering::removeSplitCode(expression);
        pageList = evalue_pagesToStamp(expression, n);
        listedPages = numbering::listedPages(pageList, n);
        // A list that names no page of this file would stamp nothing: the
        // file is not stamped, nothing is written or reported, and the field
        // keeps the list as typed for the next file.
        if (listedPages.isEmpty()) {
            giveUp(run_messages::noListedPage(out.source, TextField1->text(), total));
            return;
        }
        Globals::fl_toDecompose = split;
        TextField1->setText(pageList);
    } else {
        Globals::fl_toDecompose = false;
    }
    // 12. Colour.
    const QColor& c = Globals::color_Plomek;
    const int64_t colour = PdfEngine::RGB(c.red(), c.green(), c.blue());
    // 13. Pages covered.
    if (!Globals::fl_allPages && !listed)
        n = 1;
    // 14. Annotations become page content before the stamp goes on top.
    if (engine.GetAnnotCount() > 0)
        engine.FlattenAnnots(0);

    // 15. Page loop. Without a list every covered page is stamped; with one,
    // the listed pages that exist, in page order.
    std::vector<bool> selected(size_t(n) + 1, !listed);
    for (const int64_t page : listedPages)
        selected[size_t(page)] = true;
    const bool incrementAll = Globals::fl_allPages && Globals::fl_Increment;
    for (int64_t i = 1; i <= n && !engine.Stopped; ++i) {
        if (!selected[size_t(i)])
            continue;
        // A page that cannot be opened, or that does not take the stamp, is
        // not stamped: the run writes nothing rather than a copy that lacks
        // a stamp that was asked for.
        const bool opened = engine.EditPage(int(i));
        if (opened) {
            if (Globals::type_Plomek == 1)
                do_plomek1(engine, h, out.number, colour, n, total, i);
            else
                do_plomek2(engine, h, out.number, colour, n, total, i);
        }
        if (!opened || !engine.EndPage()) {
            if (!engine.Stopped)
                run_messages::tell(run_messages::pageNotStamped(out.source, i), engine.GetErrorMessage());
            else
                run_messages::tell(run_messages::stopped(out.source));
            return;
        }
        out.numbers << out.number;
        out.pages << i;
        out.last = out.number;
        if (incrementAll)
            out.number = Incremente(out.number, true);
        if (listed)
            out.number = Incremente(out.number, true);
    }
    out.n = n;

    // 16. Write. A stopped run or a failed write leaves nothing behind and
    // reports nothing as done.
    if (engine.Stopped) {
        giveUp(run_messages::stopped(out.source));
        return;
    }
    if (!engine.CloseFile()) {
        if (engine.Stopped)
            giveUp(run_messages::stopped(out.source));
        else
            giveUp(run_messages::notWritten(out.source), engine.GetErrorMessage());
        return;
    }

    // 17. The final name (the range name, or the name rule's name beside the
    // pieces). A file the user cancelled, or that could take no name, leaves
    // nothing behind and reports nothing as done.
    if (!(Globals::fl_toDecompose ? do_split_pieces(out) : do_rename_range(out)))
        return;
    work.placed();

    // 18. Next number.
    if (!DataTF[0]->text().isEmpty()) {
        const QString& from = out.last;
        bool second;
        if (Globals::option_Inc == 1) {
            const bool several = Globals::fl_deci && n > 1
                && (CB_que_pages->isChecked() || (CB_all_pages->isChecked() && CB_increment->isChecked()));
            second = !several;
        } else {
            second = Globals::option_Inc != 0;
        }
        DataTF[0]->setText(Incremente(from, second));
    }

    // 19, 20. Report.
    const QString created = out.outName;
    Label10->setText(Translation::dc_msg_pdfFilesCreated() + numbering::kLineEnd.toString() + created);
    Canvas1->requestRepaint();

    // 21. List of stamped pieces.
    QString line = ListWOpdf(created);
    if (!TextField2->text().contains(QStringLiteral("#f")))
        line += QLatin1Char(' ') + ListWOpdf(sourceInfo.fileName());
    Globals::list_pieces += line + numbering::kLineEnd.toString();
    if (Globals::mWindow_List)
        Globals::mWindow_List->TextArea1()->setPlainText(Globals::list_pieces);
}

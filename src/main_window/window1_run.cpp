// The main window's part of a stamping run: it takes the settings from the
// stored settings and its controls, hands them to the run (stamping/), and
// shows what the run produced: the next number, the report line, the list of
// stamped pieces.

#include "main_window/window1.h"

#include "base/log.h"
#include "shared/globals.h"
#include "shared/translation.h"
#include "dialogs/window_list.h"
#include "numbering/names.h"
#include "platform/desktop.h"
#include "stamping/run_guard.h"
#include "stamping/stamp_run.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <exception>

stamping::RunSettings Window1::runSettings() const
{
    stamping::RunSettings s = stamping::RunSettings::fromGlobals();
    for (size_t i = 0; i < 7; ++i) {
        s.fields.text[i] = DataTF[i]->text();
        s.fields.size[i] = stamping::stampSize(SizeTF[i]->text());
    }
    // The page choice and the name rule as the controls show them (their
    // handlers keep the stored settings in step).
    s.pageListOn = CB_que_pages->isChecked();
    s.fl_allPages = CB_all_pages->isChecked();
    s.fl_Increment = CB_increment->isChecked();
    s.pageList = TextField1->text();
    s.composedName = TextField2->text();
    s.fl_zero = fl_zero;
    return s;
}

void Window1::selectSizeField(int index)
{
    SizeTF[size_t(index)]->setFocus();
    SizeTF[size_t(index)]->setSelection(0, 256);
}

void Window1::do_Number_pdf_file(DragItem& item, stamping::ListRun* list)
{
    // The whole run counts as one: the entrances refuse a second run while a
    // dialog of this one is on screen.
    const RunGuard run;
    // A failure the run does not handle itself (an exception from a library)
    // ends this file only, with a message naming it; it never reaches the
    // event loop.
    QString failure;
    try {
        stampAndShow(item, list);
        return;
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    } catch (...) {
        failure = QStringLiteral("?");
    }
    const QString nativePath = QDir::toNativeSeparators(item.FolderItem());
    qCWarning(lcVellox) << "stamping" << nativePath << "failed:" << failure;
    Desktop::instance().messageBox(Translation::dc_error() + failure, nativePath);
    showReport(QCoreApplication::translate("MainWindow", "Not stamped, no pdf file created : "), item.FolderItem());
}

void Window1::stampAndShow(DragItem& item, stamping::ListRun* list)
{
    // 1. Destination: chosen now when there is none.
    if (Globals::dest_folder.isEmpty())
        do_choose_Folder();
    // 2. The settings, taken once for the whole run.
    const stamping::RunSettings settings = runSettings();
    // 3. The run.
    const stamping::RunResult result = stamping::stampFile(settings, item.FolderItem(), runMemory(list));

    // 4. What stands whatever the run did: the measure, the size field to mend.
    if (result.stampHeight) {
        h_plomek = *result.stampHeight;
        if (result.widest >= 0)
            Globals::ind_Largeur_max = result.widest;
    }
    if (result.unusableSize >= 0)
        selectSizeField(result.unusableSize);
    if (result.unusableAngle) {
        TextField4->setFocus();
        TextField4->selectAll();
    }
    // A run that wrote nothing leaves every field as it found it: the page
    // list keeps its split code and the number its value, so that the next
    // try makes what this one would have made. The message area says what
    // became of the file (a refusal or a failure has also told why), never
    // what an earlier file made.
    // A file made and then gone from the destination folder is not
    // recorded either: the message area, the list of pieces and the number
    // follow what is on disk.
    if (!result.stamped) {
        const char* what = result.cancelled ? QT_TRANSLATE_NOOP("MainWindow", "Stamping cancelled, no pdf file created : ")
                           : result.stopped ? QT_TRANSLATE_NOOP("MainWindow", "Stamping stopped, no pdf file created : ")
                           : result.gone    ? QT_TRANSLATE_NOOP("MainWindow", "Stamped file gone, no pdf file kept : ")
                                            : QT_TRANSLATE_NOOP("MainWindow", "Not stamped, no pdf file created : ");
        showReport(QCoreApplication::translate("MainWindow", what), item.FolderItem());
        return;
    }

    // 5. The page list as expanded, the increment's memory, the next number.
    fl_zero = result.fl_zero;
    if (result.pageListShown)
        TextField1->setText(*result.pageListShown);
    if (result.nextNumber)
        DataTF[0]->setText(*result.nextNumber);

    // 6. Report, with the run's note below the file (the pages the stamp
    // runs past the edge of).
    showReport(Translation::dc_msg_pdfFilesCreated(), result.file.outName, result.note);

    // 7. List of stamped pieces.
    listPiece(result.file.outFile, result.piecesLine);
}

void Window1::showReport(const QString& what, const QString& file, const QString& note)
{
    const QString lineEnd = numbering::kLineEnd.toString();
    Label10->setText(what + lineEnd + QFileInfo(file).fileName() + (note.isEmpty() ? QString() : lineEnd + note));
    Canvas1->requestRepaint();
}

void Window1::listPiece(const QString& file, const QString& line)
{
    // Each exhibit is listed once: a file that took the place of one listed
    // before (the user chose to replace it) takes over its line.
    const QString lineEnd = numbering::kLineEnd.toString();
    const QString earlier = m_listedLines.value(file);
    QStringList lines = Globals::list_pieces.split(lineEnd);
    const qsizetype at = earlier.isEmpty() ? -1 : lines.lastIndexOf(earlier);
    if (at >= 0) {
        lines[at] = line;
        Globals::list_pieces = lines.join(lineEnd);
    } else {
        Globals::list_pieces += line + lineEnd;
    }
    m_listedLines.insert(file, line);
    if (Globals::mWindow_List)
        Globals::mWindow_List->TextArea1()->setPlainText(Globals::list_pieces);
}

stamping::RunMemory Window1::runMemory(stamping::ListRun* list)
{
    return stamping::RunMemory{list, &m_toldNoPdfViewer};
}

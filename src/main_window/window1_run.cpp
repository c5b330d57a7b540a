// The main window's part of a stamping run: it takes the settings from the
// stored settings and its controls, hands them to the run (stamping/), and
// shows what the run produced: the next number, the report line, the list of
// stamped pieces.

#include "main_window/window1.h"

#include "shared/globals.h"
#include "shared/translation.h"
#include "dialogs/window_list.h"
#include "numbering/names.h"
#include "stamping/run_guard.h"
#include "stamping/run_messages.h"
#include "stamping/stamp_run.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

stamping::RunSettings Window1::runSettings() const
{
    stamping::RunSettings s = stamping::RunSettings::fromGlobals();
    for (size_t i = 0; i < 7; ++i) {
        s.fields.text[i] = DataTF[i]->text();
        s.fields.size[i] = stamping::stampSize(SizeTF[i]->text());
    }
    s.pageListOn = CB_que_pages->isChecked();
    s.allPagesOn = CB_all_pages->isChecked();
    s.incrementOn = CB_increment->isChecked();
    s.pageList = TextField1->text();
    s.nameRuleField = TextField2->text();
    s.fl_zero = fl_zero;
    s.fl_list_of_files = fl_list_of_files;
    s.fl_delete_FXC = fl_delete_FXC;
    s.nb_cara_todel = nb_cara_todel;
    return s;
}

double Window1::calcul_h_plomekPDF()
{
    // Measured now rather than taken from the last paint, which may not have
    // happened yet for the current settings (a window never shown, a change
    // whose repaint is still queued).
    return measureStamp();
}

bool Window1::taille_nulle()
{
    const int i = stamping::unusableSize(runSettings());
    if (i < 0)
        return false;
    run_messages::tell(Translation::dc_null_Size());
    selectSizeField(i);
    return true;
}

void Window1::selectSizeField(int index)
{
    SizeTF[size_t(index)]->setFocus();
    SizeTF[size_t(index)]->setSelection(0, 256);
}

void Window1::do_Number_pdf_file(DragItem& item)
{
    // The whole run counts as one: the entrances refuse a second run while a
    // dialog of this one is on screen.
    const RunGuard run;

    // 1. Destination: chosen now when there is none.
    if (Globals::dest_folder.isEmpty())
        do_choose_Folder();
    // 2. The settings, taken once for the whole run.
    const stamping::RunSettings settings = runSettings();
    // 3. The run.
    const stamping::RunResult result = stamping::stampFile(settings, item.FolderItem(), runMemory());

    // 4. What stands whatever the run did: the measure, the size field to mend.
    if (result.stampHeight) {
        h_plomek = *result.stampHeight;
        if (result.widest >= 0)
            Globals::ind_Largeur_max = result.widest;
    }
    if (result.unusableSize >= 0)
        selectSizeField(result.unusableSize);
    // A run that wrote nothing leaves every field as it found it: the page
    // list keeps its split code and the number its value, so that the next
    // try makes what this one would have made. A file the user cancelled
    // is reported in the message area; a refusal or a failure has told why.
    if (!result.stamped) {
        if (result.cancelled)
            showCancelled(item.FolderItem());
        return;
    }

    // 5. The page list as expanded, the increment's memory, the next number.
    fl_zero = result.fl_zero;
    if (result.fl_toDecompose)
        Globals::fl_toDecompose = *result.fl_toDecompose;
    if (result.pageListShown)
        TextField1->setText(*result.pageListShown);
    if (result.nextNumber)
        DataTF[0]->setText(*result.nextNumber);

    // 6. Report.
    Label10->setText(Translation::dc_msg_pdfFilesCreated() + numbering::kLineEnd.toString() + result.file.outName);
    Canvas1->requestRepaint();

    // 7. List of stamped pieces.
    listPiece(result.file.outFile, result.piecesLine);
}

void Window1::showCancelled(const QString& source)
{
    Label10->setText(QCoreApplication::translate("MainWindow", "Stamping cancelled, no pdf file created : ")
                     + numbering::kLineEnd.toString() + QFileInfo(source).fileName());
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

stamping::RunMemory Window1::runMemory()
{
    return stamping::RunMemory{&nameTakenForRest, &m_toldNoPdfViewer};
}

void Window1::displayStamped(const QString& path)
{
    stamping::displayStamped(path, runMemory());
}

bool Window1::create_outputfile(QString& file, QString& name, const DragItem& item, const QString& number)
{
    return stamping::createOutputFile(runSettings(), item.FolderItem(), number, file, name);
}

QString Window1::sourceBaseName(const QString& source) const
{
    return stamping::sourceBaseName(runSettings(), source);
}

bool Window1::test_OutputFile(const QString& file)
{
    return stamping::testOutputFile(file);
}

void Window1::init_pdf(MyDynaPDFMBS& engine)
{
    stamping::initPdf(engine, runSettings());
}

bool Window1::do_rename_range(StampedFile& out)
{
    return stamping::renameRange(out, runSettings(), runMemory());
}

bool Window1::do_split_pieces(StampedFile& out)
{
    return stamping::splitPieces(out, runSettings(), runMemory());
}

output_placing::Placing Window1::placing(const StampedFile& out)
{
    return stamping::placing(out, runSettings(), runMemory());
}

// The output file of a stamping run: its name and place, the proof that it can
// be written, and the set-up of the engine instance that writes it.

#include "app/globals.h"
#include "app/translation.h"
#include "main_window/window1.h"
#include "numbering/names.h"
#include "platform/desktop.h"
#include "platform/write_test.h"
#include "stamping/my_dynapdf.h"
#include "stamping/output_names.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString Window1::sourceBaseName(const QString& source) const
{
    const QString name = QFileInfo(source).fileName();
    return fl_list_of_files && fl_delete_FXC ? output_names::stripLeading(name, nb_cara_todel) : name;
}

bool Window1::create_outputfile(QString& file, QString& name, const DragItem& item, const QString& number)
{
    const QString source = item.FolderItem();
    const QString base = sourceBaseName(source);

    // Whatever the rule and the number put in it, the name stays inside the
    // destination folder.
    const QDir folder(Globals::dest_folder);
    const auto patternName = [&] { return output_names::safeFileName(do_NewName(base, number)); };
    name = Globals::fl_change_nom ? patternName() : output_names::safeFileName(base);
    file = folder.absoluteFilePath(name);
    if (!output_names::isUsableFileName(name) || QFileInfo::exists(file)) {
        name = patternName();
        file = folder.absoluteFilePath(name);
    }
    // No name is left to write under: the run ends.
    const auto noName = [] {
        Desktop::instance().beep();
        Desktop::instance().beep();
        Desktop::instance().messageBox(QCoreApplication::translate("Stamping", "Error : Nil value"));
        return false;
    };
    if (!output_names::isUsableFileName(name))
        return noName();
    // The source itself is never the output, whatever the name rule gives
    // ("#f" alone with the source in the destination folder, a link to it).
    if (output_names::sameFile(file, source)) {
        name = output_names::freeName(folder.absolutePath(), name);
        if (name.isEmpty())
            return noName();
        file = folder.absoluteFilePath(name);
    }
    return test_OutputFile(file);
}

bool Window1::test_OutputFile(const QString& file)
{
    // The proof is made with a file of its own in the same folder: a file
    // already at `file` is only replaced once the new output is complete.
    return WriteTest::folderIsWritable(QFileInfo(file).absolutePath());
}

void Window1::init_pdf(MyDynaPDFMBS& engine)
{
    engine.SetDocInfo(PdfEngine::diProducer, QStringLiteral("Vellox"));
    engine.SetDocInfo(PdfEngine::diCreator, Globals::copyright_line);
    engine.SetUseVisibleCoords(true);
    engine.SetImportFlags(PdfEngine::kImportAll);
}

// The output file of a stamping run: its name and place, the proof that it can
// be written, and the set-up of the engine instance that writes it.

#include "stamping/stamp_run.h"

#include "shared/translation.h"
#include "numbering/names.h"
#include "platform/desktop.h"
#include "platform/write_test.h"
#include "stamping/my_dynapdf.h"
#include "stamping/output_names.h"
#include "stamping/run_messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace stamping {

QString sourceBaseName(const QString& source, const ListRun* list)
{
    const QString name = QFileInfo(source).fileName();
    return list && list->strip.fl_delete_FXC ? output_names::stripLeading(name, list->strip.nb_cara_todel) : name;
}

bool createOutputFile(const RunSettings& settings, const QString& source, const QString& number, QString& file,
                      QString& name, const ListRun* list)
{
    const QString base = sourceBaseName(source, list);

    // Whatever the rule and the number put in it, the name stays inside the
    // destination folder.
    const QDir folder(settings.dest_folder);
    const auto patternName = [&] {
        return output_names::safeFileName(numbering::do_NewName(settings.composedName, base, number));
    };
    name = settings.fl_change_nom ? patternName() : output_names::safeFileName(base);
    file = folder.absoluteFilePath(name);
    if (!output_names::isUsableFileName(name) || output_names::isHiddenName(name) || QFileInfo::exists(file)) {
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
    if (!testOutputFile(file))
        return false;
    // A stamped copy is never a file the user cannot see: a name rule that
    // gives a name beginning with a dot (an empty rule, a rule of the number
    // alone with an empty number) is refused, rather than written hidden or
    // silently under another name than the rule's.
    if (output_names::isHiddenName(name)) {
        Desktop::instance().beep();
        Desktop::instance().beep();
        Desktop::instance().messageBox(run_messages::hiddenName(name), QDir::toNativeSeparators(settings.dest_folder));
        return false;
    }
    return true;
}

bool testOutputFile(const QString& file)
{
    // The proof is made with a file of its own in the same folder: a file
    // already at `file` is only replaced once the new output is complete.
    const QString folder = QFileInfo(file).absolutePath();
    const std::optional<IoError> error = WriteTest::probe(folder);
    if (error)
        run_messages::tell(run_messages::destinationUnwritable(folder), error->text());
    return !error;
}

void initPdf(MyDynaPDFMBS& engine, const RunSettings& settings)
{
    engine.SetDocInfo(PdfEngine::diProducer, QStringLiteral("Vellox"));
    engine.SetDocInfo(PdfEngine::diCreator, settings.copyright_line);
    engine.SetUseVisibleCoords(true);
    engine.SetImportFlags(PdfEngine::kImportAll);
}

}  // namespace stamping

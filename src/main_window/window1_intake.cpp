// File intake on the main window: the drop and the command "Stamp pdf
// file(s)...". One file is stamped at once; several fill a new files-to-stamp
// window (its frame computed in stamping/intake.h).

#include "main_window/window1.h"

#include "shared/file_types.h"
#include "dialogs/list_to_stamp.h"
#include "platform/desktop.h"
#include "stamping/intake.h"
#include "stamping/run_guard.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

namespace {

// The available size of the first screen (a generous one when there is none).
QSize firstScreenAvailableSize()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return QSize(1 << 20, 1 << 20);
    return screens.first()->availableSize();
}

}  // namespace

// A new files-to-stamp window listing `paths` in their order, placed where the
// last one was left and preset with the last confirmed strip option.
static List_to_stamp* makeFilesToStamp(Window1* main, const QStringList& paths)
{
    auto* list = new List_to_stamp(main);
    list->setGeometry(intake::filesToStampFrame(main->x_LTS, main->y_LTS, main->h_LTS, firstScreenAvailableSize()));
    for (const QString& path : paths)
        list->addFile(path);
    list->TextField1()->setText(QString::number(main->lastStrip.nb_cara_todel));
    list->CheckBox1()->setChecked(main->lastStrip.fl_delete_FXC);
    return list;
}

void Window1::Event_DropObject(DragItem& obj)
{
    // A drop while a file is being stamped (a modal dialog of the run lets
    // events through) would start a second run inside the first.
    if (RunGuard::runInProgress()) {
        Desktop::instance().beep();
        return;
    }
    if (obj.count() == 0)
        return;
    if (obj.count() == 1) {
        do_Number_pdf_file(obj);
        return;
    }
    makeFilesToStamp(this, obj.paths())->show();
}

bool Window1::_FileOpen_Action()
{
    if (RunGuard::runInProgress()) {
        Desktop::instance().beep();
        return true;
    }
    const QStringList chosen = Desktop::instance().openFiles(QString(), FileTypes1::Pdf().dialogFilter(), true);
    if (chosen.isEmpty())
        return true;
    if (chosen.size() == 1) {
        DragItem item(chosen.first());
        do_Number_pdf_file(item);
        return true;
    }
    List_to_stamp* list = makeFilesToStamp(this, chosen);
    // Modal within the main window only; "Stamp" or "Undo" ends it.
    list->setWindowModality(Qt::WindowModal);
    list->exec();
    return true;
}

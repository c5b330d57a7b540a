// The main window's opening and closing, its background, the destination
// folder, the stamp-data and preferences files, and the new-version answer.

#include "main_window/window1.h"

#include "shared/file_types.h"
#include "shared/globals.h"
#include "shared/translation.h"
#include "dialogs/window_list.h"
#include "main_window/version_check.h"
#include "platform/desktop.h"
#include "platform/file_io.h"
#include "platform/write_test.h"
#include "stamping/stamp_data_file.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QCheckBox>
#include <QPainter>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <limits>

namespace {

const QString kPrefsFolder = QStringLiteral("Vellox2");
const QString kOlderPrefsFolder = QStringLiteral("Vellox");
const QString kPrefsFile = QStringLiteral("VelloxPref");

// Moves a preferences file that is not one out of the way, so that the
// settings written at quit do not take its place: "VelloxPref.refused", or
// the next free "VelloxPref.refused-N". Empty when it could not be moved, or
// need not be: a file in the older folder is never written over.
QString keepRefusedPreferences(const QString& path)
{
    if (QFileInfo(path).dir().dirName() != kPrefsFolder)
        return QString();
    for (int k = 1; k < 100; ++k) {
        const QString aside = path + (k == 1 ? QStringLiteral(".refused") : QStringLiteral(".refused-%1").arg(k));
        const std::optional<IoError> error = renameWithoutReplacing(path, aside);
        if (!error)
            return aside;
        if (error->code != EEXIST)
            return QString();
    }
    return QString();
}

// The user's application-data folder; empty when the platform has none.
QString appDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

// `frame` as stored, when enough of it lies on one of the screens there are
// to take hold of it; otherwise the same size near the top left of the first
// screen (a frame left on a monitor that is no longer there).
QRect onAScreen(const QRect& frame)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return frame;
    for (const QScreen* screen : screens) {
        const QRect seen = frame.intersected(screen->availableGeometry());
        if (seen.width() >= 50 && seen.height() >= 50)
            return frame;
    }
    const QRect area = screens.first()->availableGeometry();
    QRect moved(area.topLeft() + QPoint(50, 50), frame.size());
    moved.moveRight(std::min(moved.right(), area.right()));
    moved.moveBottom(std::min(moved.bottom(), area.bottom()));
    moved.moveLeft(std::max(moved.left(), area.left()));
    moved.moveTop(std::max(moved.top(), area.top()));
    return moved;
}

// Tells what could not be done with which file (`what`, with "%1" for the
// file's path, in the user's language), then the system's reason.
void tellFileFailure(const char* what, const QString& path, const IoError& error)
{
    Desktop::instance().messageBox(
        QCoreApplication::translate("MainWindow", what).arg(QDir::toNativeSeparators(path)), error.text());
}

// Makes `path` and the folders above it that are missing; the error is the
// one of the call that failed.
std::optional<IoError> makeFolder(const QString& path)
{
    if (QFileInfo(path).isDir())
        return std::nullopt;
    const QString parent = QFileInfo(path).absolutePath();
    if (parent != path && !QFileInfo::exists(parent)) {
        if (std::optional<IoError> error = makeFolder(parent))
            return error;
    }
    if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0 && !(errno == EEXIST && QFileInfo(path).isDir()))
        return IoError::fromErrno(errno);
    return std::nullopt;
}

}  // namespace

void Window1::Event_Open()
{
    Desktop& desktop = Desktop::instance();

    // 1. The name rule's defaults: "Piece " + " #x" + " - " + "#f" (two blanks
    // after "Piece"). The preferences may replace all three.
    Globals::prefixName = Translation::dc_Piece_spc();
    Globals::separName = QStringLiteral(" - ");
    Globals::composedName = Globals::prefixName + QStringLiteral(" #x") + Globals::separName + QStringLiteral("#f");

    // 2. The folder to read the preferences from: "Vellox2" when it exists,
    // else the older "Vellox". Nothing is created here.
    QString readFolder;
    if (const QString appData = appDataFolder(); !appData.isEmpty()) {
        const QDir dir(appData);
        readFolder = QFileInfo::exists(dir.filePath(kPrefsFolder)) ? dir.filePath(kPrefsFolder)
                                                                   : dir.filePath(kOlderPrefsFolder);
    }

    // 3. The list-of-pieces window of the run, hidden.
    if (!Globals::mWindow_List)
        Globals::mWindow_List = new Window_list;

    // 4. The Option key held: no destination, no preferences, no alert.
    if (desktop.optionKeyDown()) {
        Globals::dest_folder.clear();
    } else {
        // 5. The desktop as destination (only when there is one).
        const QString desk = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        Globals::dest_folder = !desk.isEmpty() && QFileInfo(desk).isDir() ? QDir::cleanPath(desk) : QString();

        // 6. The preferences, or the first-use alert.
        const QString prefs = readFolder.isEmpty() ? QString() : QDir(readFolder).filePath(kPrefsFile);
        if (!prefs.isEmpty() && QFileInfo::exists(prefs) && !desktop.optionKeyDown())
            load_stamp_data(prefs, true);
        else
            desktop.messageBox(Translation::dc_alert_firstUse());
    }

    // 7. The settings into the controls.
    updateUI();

    // 8. Dropped PDF files are accepted from now on.
    setAcceptDrops(true);

    // 9. The font menu, with the saved font's row selected.
    fillFontMenu();

    // 10. The display box.
    if (Globals::fl_display_stampedPDF)
        CB_display_stampedPDF->setChecked(true);

    // 11. The new-version request; its answer comes later as an event.
    auto* request = new VersionCheck(FileDownloader, this);
    connect(request, &VersionCheck::answered, this, &Window1::FileDownloader_FileReceived);
    request->start();
}

void Window1::Event_Close()
{
    // The preferences always go to "Vellox2", created when missing; a failed
    // creation is told with its own reason.
    const QString appData = appDataFolder();
    if (appData.isEmpty()) {
        Desktop::instance().messageBox(Translation::dc_prefs_unable());
        return;
    }
    const QString folder = QDir(appData).filePath(kPrefsFolder);
    const QString prefs = QDir(folder).filePath(kPrefsFile);
    if (const std::optional<IoError> error = makeFolder(folder)) {
        tellFileFailure(QT_TRANSLATE_NOOP("MainWindow", "The preferences could not be saved to the file \"%1\"."),
                        prefs, *error);
        return;
    }
    save_stamp_data(prefs, true);
    // Closing the main window quits the application: the application object
    // watches this window's close (App::setMainWindow).
}

void Window1::Event_Paint(QPainter& g)
{
    g.fillRect(QRect(0, 0, content()->width(), content()->height()), QColor(220, 220, 220));
}

void Window1::do_choose_Folder()
{
    Desktop& desktop = Desktop::instance();
    for (;;) {
        // The choice is stored at once; a cancelled dialog leaves no destination.
        const QString chosen = desktop.chooseFolder(QString(), QString());
        Globals::dest_folder = chosen.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(chosen).absoluteFilePath());
        if (Globals::dest_folder.isEmpty()) {
            desktop.beep();
            desktop.beep();
            showDestination();
            return;
        }
        if (WriteTest::folderIsWritable(Globals::dest_folder)) {
            showDestination();
            return;
        }
        desktop.beep();
        desktop.beep();
        desktop.messageBox(QCoreApplication::translate("MainWindow", "Unable to write a file : ")
                           + Translation::dc_chooseAnotherFolder());
    }
}

StampData Window1::stampData() const
{
    StampData data = StampData::fromGlobals();
    for (size_t i = 0; i < data.stampLines.size(); ++i)
        data.stampLines[i] = DataTF[i + 1]->text();
    for (size_t i = 0; i < data.fontSizes.size(); ++i)
        data.fontSizes[i] = SizeTF[i]->text();
    if (const Window_list* list = Globals::mWindow_List) {
        data.listShown = list->isVisible();
        const QRect frame = list->geometry();
        data.listTop = frame.top();
        data.listLeft = frame.left();
        data.listHeight = frame.height();
        data.listWidth = frame.width();
    }
    // Always the height with the settings panel open.
    data.panelOpen = DisclosureTriangle1->isChecked();
    data.mainHeight = data.panelOpen ? contentHeight() : contentHeight() + GroupBox2->height() - 20;
    data.x_LTS = x_LTS;
    data.y_LTS = y_LTS;
    data.h_LTS = h_LTS;
    return data;
}

bool Window1::load_stamp_data(const QString& path, bool forPreferences)
{
    StampData data = stampData();
    const StampDataReadResult read = StampDataFile::read(path, forPreferences, data);
    if (read.refused) {
        Desktop& desktop = Desktop::instance();
        if (forPreferences)
            desktop.messageBox(StampDataFile::refusedPreferencesText(path, keepRefusedPreferences(path)));
        else
            desktop.messageBox(StampDataFile::refusedText(path, read), QDir::toNativeSeparators(path));
        return false;
    }

    data.toGlobals();
    for (int i = 0; i < read.fontSizesRead; ++i)
        SizeTF[size_t(i)]->setText(data.fontSizes[size_t(i)]);
    if (read.stampLinesRead) {
        for (size_t i = 1; i <= 6; ++i)
            DataTF[i]->setText(data.stampLines[i - 1]);
    }
    x_LTS = data.x_LTS;
    y_LTS = data.y_LTS;
    h_LTS = data.h_LTS;
    if (read.error)
        tellFileFailure(
            forPreferences ? QT_TRANSLATE_NOOP("MainWindow", "The preferences could not be read from the file \"%1\".")
                           : QT_TRANSLATE_NOOP("MainWindow", "The stamp data could not be read from the file \"%1\"."),
            path, *read.error);

    // What the whole file says about the windows, applied once it is read
    // (also after a failure, with what was read so far).
    Window_list* list = Globals::mWindow_List;
    if (forPreferences && list && data.listHeight > 0 && data.listWidth > 0)
        list->setGeometry(onAScreen(QRect(data.listLeft, data.listTop, data.listWidth, data.listHeight)));
    if (forPreferences && list && data.listShown) {
        if (QAction* item = EditListPieces())
            item->setChecked(true);
        list->show();
    }
    if (forPreferences && data.mainHeight >= contentMinimumHeight())
        setContentHeight(data.mainHeight);
    // The same fold as a click: the handler moves the window's height too.
    if (DisclosureTriangle1->isChecked() != data.panelOpen)
        DisclosureTriangle1->setChecked(data.panelOpen);
    return true;
}

void Window1::save_stamp_data(const QString& path, bool forPreferences)
{
    if (const std::optional<IoError> error = StampDataFile::write(path, forPreferences, stampData()))
        tellFileFailure(
            forPreferences ? QT_TRANSLATE_NOOP("MainWindow", "The preferences could not be saved to the file \"%1\".")
                           : QT_TRANSLATE_NOOP("MainWindow", "The stamp data could not be saved to the file \"%1\"."),
            path, *error);
}

bool Window1::_LoadStampData_Action()
{
    const QStringList chosen =
        Desktop::instance().openFiles(QString(), FileTypeGroup1::VelloxFile().dialogFilter(), false);
    if (chosen.isEmpty() || !QFileInfo::exists(chosen.first()))
        return true;
    loadStampDataFile(chosen.first());
    return true;
}

bool Window1::loadStampDataFile(const QString& path)
{
    if (!load_stamp_data(path, false))
        return false;
    updateUI();
    // The loaded font's row is selected, as at opening, so that the PDF font
    // follows it; a font that is not installed shows its stand-in's row.
    showFontInUse();
    return true;
}

bool Window1::_SaveStampData_Action()
{
    QString path = Desktop::instance().saveFile(
        QString(), Translation::dc_defautfilename() + QStringLiteral(".vlxdt"),
        FileTypeGroup1::VelloxFile().dialogFilter());
    if (path.isEmpty())
        return true;
    // A name typed without an extension gets the stamp-data one, so that
    // "Load stamp data..." lists the file.
    if (QFileInfo(path).suffix().isEmpty())
        path += path.endsWith(QLatin1Char('.')) ? QStringLiteral("vlxdt") : QStringLiteral(".vlxdt");
    save_stamp_data(path, false);
    return true;
}

void Window1::FileDownloader_FileReceived(const QUrl& url, int httpStatus, const QByteArray& body)
{
    // Only the body counts: the address and the status are not consulted.
    Q_UNUSED(url);
    Q_UNUSED(httpStatus);
    VersionCheck::noticeIfNewer(body, QCoreApplication::applicationVersion());
}

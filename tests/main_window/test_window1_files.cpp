// The main window's opening and closing with the preferences, the stamp-data
// commands, the destination choice and the new-version answer, driven with a
// temporary home folder and the scripted desktop.

#include "main_window_case.h"

#include "app/app.h"
#include "shared/globals.h"
#include "app/menubar1.h"
#include "shared/translation.h"
#include "dialogs/window_list.h"
#include "main_window/version_check.h"
#include "platform/file_io.h"
#include "stamping/stamp_data_file.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <cerrno>
#include <memory>
#include <sys/stat.h>

using vellox_test::linesOf;
using vellox_test::readFile;
using vellox_test::writeFile;

namespace {

QStringList fileLines(const QString& path)
{
    return linesOf(readFile(path));
}

}  // namespace

class TestWindow1Files : public MainWindowCase
{
    Q_OBJECT

    QByteArray savedHome;
    QString home;

    QString appData() const { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); }
    QString prefsPath(const QString& folder = QStringLiteral("Vellox2")) const
    {
        return appData() + QLatin1Char('/') + folder + QStringLiteral("/VelloxPref");
    }
    QString desktopFolder() const { return QDir::cleanPath(home + QStringLiteral("/Desktop")); }

    // A window built, given fresh settings and closed again: the text of the
    // preferences such a run writes, with `change` applied before closing.
    QByteArray preferencesOfARun(const std::function<void(Window1&)>& change)
    {
        Window1 other;
        desk.optionKey = true;  // no alert, nothing read
        other.Event_Open();
        desk.optionKey = false;
        change(other);
        other.Event_Close();
        delete Globals::mWindow_List;
        const QByteArray text = readFile(prefsPath());
        QDir(appData() + QStringLiteral("/Vellox2")).removeRecursively();
        Globals::reset();
        return text;
    }

    void openWithFirstUseAlert()
    {
        desk.expect(ScriptedDesktop::Message);
        w->Event_Open();
        QCOMPARE(desk.texts(QStringLiteral("message")), QStringList{Translation::dc_alert_firstUse()});
    }

    void beforeWindow() override
    {
        // A home folder of the test's own: application data and desktop in it.
        savedHome = qgetenv("HOME");
        home = tempPath(QStringLiteral("home"));
        QDir().mkpath(home + QStringLiteral("/Desktop"));
        qputenv("HOME", QFile::encodeName(home));
        QCoreApplication::setApplicationVersion(QStringLiteral("2.75"));
        // Nothing listens there: the version request fails at once.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        VersionCheck::setServer(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort())));
    }

private slots:
    void cleanup()
    {
        MainWindowCase::cleanup();
        VersionCheck::setServer(QUrl());
        qputenv("HOME", savedHome);
    }

    // First run: alert, desktop as destination, the default name rule with two
    // blanks after "Piece"; closing creates "Vellox2" with 42 lines.
    void firstRun()
    {
        QVERIFY(appData().startsWith(home));
        openWithFirstUseAlert();
        QCOMPARE(Globals::dest_folder, desktopFolder());
        QCOMPARE(w->Dest_Label->text(), QStringLiteral("Desktop"));
        QCOMPARE(Globals::composedName, QStringLiteral("Piece  #x - #f"));
        QCOMPARE(w->TextField2->text(), QStringLiteral("Piece  #x - #f"));
        QVERIFY(w->acceptDrops());
        QVERIFY(Globals::mWindow_List && Globals::mWindow_List->isHidden());
        QVERIFY(w->CB_display_stampedPDF->isChecked());

        w->Event_Close();
        QCOMPARE(fileLines(prefsPath()).size(), 42);
        QCOMPARE(fileLines(prefsPath()).at(19), desktopFolder());
        QCOMPARE(desk.calls.size(), 1);
    }

    // Only the older folder holds preferences: they are read, and closing
    // writes them to "Vellox2", leaving the older file as it was.
    void olderFolderReadThenNewFolderWritten()
    {
        const QByteArray older = preferencesOfARun([](Window1& win) {
            Globals::prefixName = QStringLiteral("Exhibit ");
            Globals::composedName = QStringLiteral("Exhibit #x");
            win.DataTF[1]->setText(QStringLiteral("Old firm"));
        });
        QVERIFY(writeFile(prefsPath(QStringLiteral("Vellox")), older));
        QVERIFY(!QFileInfo::exists(appData() + QStringLiteral("/Vellox2")));

        w->Event_Open();  // no alert
        QCOMPARE(Globals::prefixName, QStringLiteral("Exhibit "));
        QCOMPARE(w->TextField2->text(), QStringLiteral("Exhibit #x"));
        QCOMPARE(w->DataTF[1]->text(), QStringLiteral("Old firm"));
        w->DataTF[1]->setText(QStringLiteral("New firm"));
        w->Event_Close();
        QCOMPARE(fileLines(prefsPath()).at(0), QStringLiteral("New firm"));
        QCOMPARE(readFile(prefsPath(QStringLiteral("Vellox"))), older);
    }

    // "Vellox2" exists without preferences: the older file is not read.
    void newFolderWithoutFileGivesAlert()
    {
        QVERIFY(writeFile(prefsPath(QStringLiteral("Vellox")), preferencesOfARun([](Window1&) {
            Globals::prefixName = QStringLiteral("Exhibit ");
        })));
        QDir().mkpath(appData() + QStringLiteral("/Vellox2"));
        openWithFirstUseAlert();
        QCOMPARE(Globals::prefixName, QStringLiteral("Piece "));
    }

    // The Option key held at start: no alert, no destination, nothing read;
    // closing still writes the preferences.
    void optionKeyAtStart()
    {
        QVERIFY(writeFile(prefsPath(), preferencesOfARun([](Window1&) { Globals::angleRot = 45; })));
        desk.optionKey = true;
        w->Event_Open();
        QCOMPARE(desk.calls.size(), 0);
        QVERIFY(Globals::dest_folder.isEmpty());
        QCOMPARE(w->Dest_Label->text(), QStringLiteral("Select a folder"));
        QCOMPARE(Globals::angleRot, 0.0);
        w->Event_Close();
        QCOMPARE(fileLines(prefsPath()).at(19), QStringLiteral("????"));
        QCOMPARE(fileLines(prefsPath()).at(21), QStringLiteral("0"));
    }

    // The window state a run leaves is the one the next run opens with: the
    // list window shown at its place, the folded panel with the window's
    // height, the stamp lines, the font sizes and the display box.
    void windowStateComesBack()
    {
        const QString font = QStringLiteral("DejaVu Sans");
        if (!QFontDatabase::families().contains(font))
            QSKIP("DejaVu Sans is not installed");
        const QByteArray prefs = preferencesOfARun([&](Window1& win) {
            Globals::mWindow_List->setGeometry(130, 140, 260, 320);
            Globals::mWindow_List->show();
            win.setContentHeight(700);
            win.DisclosureTriangle1->click();  // fold the settings
            win.SizeTF[3]->setText(QStringLiteral("14"));
            win.DataTF[6]->setText(QStringLiteral("Line 6 é"));
            win.x_LTS = 33;
            Globals::myFont = font;
            Globals::fl_display_stampedPDF = true;
        });
        QCOMPARE(QString::fromUtf8(prefs).split(QLatin1Char('\n')).at(31), QStringLiteral("700"));
        QVERIFY(writeFile(prefsPath(), prefs));

        w->Event_Open();
        Window_list* list = Globals::mWindow_List;
        QVERIFY(list->isVisible());
        QCOMPARE(list->geometry(), QRect(130, 140, 260, 320));
        QVERIFY(!w->DisclosureTriangle1->isChecked());
        QVERIFY(w->GroupBox2->isHidden());
        QCOMPARE(w->contentHeight(), 700 - w->GroupBox2->height() + 20);
        QCOMPARE(w->SizeTF[3]->text(), QStringLiteral("14"));
        QCOMPARE(w->DataTF[6]->text(), QStringLiteral("Line 6 é"));
        QCOMPARE(w->x_LTS, int64_t(33));
        QCOMPARE(w->PopupMenuFont->currentText(), font);
        QVERIFY(w->CB_display_stampedPDF->isChecked());
    }

    // A list window left on a screen that is no longer there (a second
    // monitor) comes back on a screen there is, with its size.
    void listWindowLeftOffEveryScreen()
    {
        const QByteArray prefs = preferencesOfARun([](Window1&) {
            Globals::mWindow_List->setGeometry(5000, 4000, 260, 320);
            Globals::mWindow_List->show();
        });
        QVERIFY(writeFile(prefsPath(), prefs));
        w->Event_Open();
        const QRect frame = Globals::mWindow_List->geometry();
        QVERIFY(Globals::mWindow_List->isVisible());
        QCOMPARE(frame.size(), QSize(260, 320));
        QVERIFY2(QGuiApplication::primaryScreen()->availableGeometry().contains(frame),
                 qPrintable(QStringLiteral("%1,%2").arg(frame.left()).arg(frame.top())));
    }

    // A preferences file that cannot be read gives the error, and the opening
    // goes on; one that cannot be written gives the error at close.
    void unreadableAndUnwritablePreferences()
    {
        QDir().mkpath(prefsPath());  // a folder where the file should be
        const QString reason = QStringLiteral("Error : ") + QString::number(EISDIR) + QStringLiteral(" ")
                               + IoError::fromErrno(EISDIR).message;
        desk.expect(ScriptedDesktop::Message);
        w->Event_Open();
        QCOMPARE(desk.calls.value(0).text,
                 QStringLiteral("The preferences could not be read from the file \"%1\".").arg(prefsPath()));
        QCOMPARE(desk.calls.value(0).explanation, reason);
        QCOMPARE(w->TextField2->text(), QStringLiteral("Piece  #x - #f"));
        desk.expect(ScriptedDesktop::Message);
        w->Event_Close();
        QCOMPARE(desk.calls.value(1).text,
                 QStringLiteral("The preferences could not be saved to the file \"%1\".").arg(prefsPath()));
        QCOMPARE(desk.calls.value(1).explanation, reason);
        QVERIFY(QFileInfo(prefsPath()).isDir());
    }

    // The settings folder cannot be made at quit: the message gives the
    // reason of the call that failed (making the folder), not the one of
    // writing into a folder that is not there.
    void settingsFolderRefusedAtQuit()
    {
        const QString refusing = vellox_test::unwritableFolder(tempDir());
        if (refusing.isEmpty())
            QSKIP("no folder refuses new folders here");
        // The application data lie in a home folder where nothing can be made.
        qputenv("HOME", QFile::encodeName(refusing));
        const QString folder = appData() + QStringLiteral("/Vellox2");
        errno = 0;
        QCOMPARE(::mkdir(QFile::encodeName(refusing + QStringLiteral("/probe")).constData(), 0777), -1);
        const IoError reason = IoError::fromErrno(errno);
        desk.expect(ScriptedDesktop::Message);
        w->Event_Close();
        qputenv("HOME", QFile::encodeName(home));
        QCOMPARE(desk.unexpected, QStringList());
        QCOMPARE(desk.texts(QStringLiteral("message")),
                 QStringList{QStringLiteral("The preferences could not be saved to the file \"%1\".")
                                 .arg(folder + QStringLiteral("/VelloxPref"))});
        QVERIFY(reason.code != ENOENT);
        QCOMPARE(desk.calls.last().explanation, reason.text());
    }

    // A destination that fails the write test, then cancel: the error, two
    // beeps, "Unable to write a file : Choose another folder!", the dialog
    // again, two beeps, no destination.
    void destinationUnwritableThenCancel()
    {
        const QString readOnly = vellox_test::unwritableFolder(tempDir());
        if (readOnly.isEmpty())
            QSKIP("no folder refuses new files here");
        Globals::dest_folder = desktopFolder();
        desk.expect(ScriptedDesktop::ChooseFolder, readOnly);
        desk.expect(ScriptedDesktop::Message);
        desk.expect(ScriptedDesktop::Message);
        desk.expect(ScriptedDesktop::ChooseFolder, QString());
        w->DestinationButton->click();
        QStringList kinds;
        for (const ScriptedDesktop::Call& call : desk.calls)
            kinds << call.kind;
        QCOMPARE(kinds, (QStringList{"folder", "message", "beep", "beep", "message", "folder", "beep", "beep"}));
        QVERIFY(desk.calls.at(1).text.startsWith(QStringLiteral("Error : ")));
        QCOMPARE(desk.calls.at(4).text, QStringLiteral("Unable to write a file : Choose another folder!"));
        QVERIFY(Globals::dest_folder.isEmpty());
        QCOMPARE(w->Dest_Label->text(), QStringLiteral("Select a folder"));
    }

    // Stamp data that cannot be saved: what failed, on which file, then the
    // system's reason, in the user's language. (A folder chosen to load from
    // holds no stamp data: it is refused, below.)
    void stampDataFailuresSayWhatAndWhy_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("save") << "en_US" << true << "The stamp data could not be saved to the file \"%1\"."
                              << "Error : ";
        QTest::newRow("save, French") << "fr_FR" << true
                                      << "Les données du tampon n'ont pas pu être enregistrées dans le fichier «\u00a0%1\u00a0»."
                                      << "Erreur : ";
    }
    void stampDataFailuresSayWhatAndWhy()
    {
        QFETCH(QString, locale);
        QFETCH(bool, save);
        QFETCH(QString, text);
        QFETCH(QString, error);
        Translation::installTables(QLocale(locale));
        // Saving into a folder that is gone; reading a folder.
        const QString path = save ? tempPath(QStringLiteral("gone/firm.vlxdt")) : tempPath(QStringLiteral("folder.vlxdt"));
        const int code = save ? ENOENT : EISDIR;
        if (!save)
            QDir().mkpath(path);
        desk.expect(save ? ScriptedDesktop::SaveFile : ScriptedDesktop::OpenFiles,
                    save ? QVariant(path) : QVariant(QStringList{path}));
        desk.expect(ScriptedDesktop::Message);
        QVERIFY(save ? w->_SaveStampData_Action() : w->_LoadStampData_Action());
        Translation::removeTables();
        const ScriptedDesktop::Call shown = desk.calls.last();
        QCOMPARE(shown.kind, QStringLiteral("message"));
        QCOMPARE(shown.text, text.arg(path));
        QCOMPARE(shown.explanation, error + QString::number(code) + QLatin1Char(' ') + IoError::fromErrno(code).message);
        QVERIFY(!QFileInfo::exists(tempPath(QStringLiteral("gone"))));
    }

    // A long destination name is shortened in the middle to fit its label;
    // the tooltip gives the whole path.
    void longDestinationElidedWithPathInTooltip()
    {
        const QString name = QStringLiteral("Exhibits for the hearing of ") + QString(80, QLatin1Char('x'))
                             + QStringLiteral(" - final");
        const QString folder = tempPath(name);
        QVERIFY(QDir().mkpath(folder));
        desk.expect(ScriptedDesktop::ChooseFolder, folder);
        w->DestinationButton->click();
        QCOMPARE(Globals::dest_folder, folder);
        const QString shown = w->Dest_Label->text();
        QVERIFY2(shown.contains(QChar(0x2026)) && shown.startsWith(QStringLiteral("Exhibits"))
                     && shown.endsWith(QStringLiteral("final")),
                 qPrintable(shown));
        QVERIFY(w->Dest_Label->fontMetrics().horizontalAdvance(shown) <= w->Dest_Label->contentsRect().width());
        QVERIFY2(w->Dest_Label->toolTip().contains(QDir::toNativeSeparators(folder)), qPrintable(w->Dest_Label->toolTip()));
        // A short name is shown whole.
        const QString shortFolder = tempPath(QStringLiteral("Out"));
        QDir().mkpath(shortFolder);
        desk.expect(ScriptedDesktop::ChooseFolder, shortFolder);
        w->DestinationButton->click();
        QCOMPARE(w->Dest_Label->text(), QStringLiteral("Out"));
        QVERIFY(w->Dest_Label->toolTip().endsWith(QDir::toNativeSeparators(shortFolder)));
    }

    void destinationWritable()
    {
        const QString folder = tempPath(QStringLiteral("Sortie"));
        QDir().mkpath(folder);
        QVERIFY(writeFile(folder + QStringLiteral("/NG_test_file.pdf"), "user data"));
        desk.expect(ScriptedDesktop::ChooseFolder, folder);
        w->do_choose_Folder();
        QCOMPARE(Globals::dest_folder, folder);
        QCOMPARE(w->Dest_Label->text(), QStringLiteral("Sortie"));
        QCOMPARE(desk.count(QStringLiteral("beep")), 0);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("NG_test_file.pdf")});
        QCOMPARE(readFile(folder + QStringLiteral("/NG_test_file.pdf")), QByteArray("user data"));
    }

    // Save and load through the File commands: the dialogs' name and filter,
    // 36 lines, the settings and the panel back, the number left alone, the
    // font row of the loaded font selected.
    void stampDataCommands()
    {
        const QString font = QStringLiteral("DejaVu Sans");
        if (!QFontDatabase::families().contains(font))
            QSKIP("DejaVu Sans is not installed");
        desk.optionKey = true;
        w->Event_Open();
        desk.optionKey = false;
        const QString path = tempPath(QStringLiteral("firm.vlxdt"));

        // Cancelled dialogs change nothing and write nothing.
        desk.expect(ScriptedDesktop::SaveFile, QString());
        desk.expect(ScriptedDesktop::OpenFiles, QStringList());
        QVERIFY(w->_SaveStampData_Action());
        QVERIFY(w->_LoadStampData_Action());
        QCOMPARE(desk.calls.at(0).explanation, QStringLiteral("Untitled.vlxdt|Vellox data (*.vlxdt *.VLXDT)"));
        QCOMPARE(desk.calls.at(1).explanation, QStringLiteral("Vellox data (*.vlxdt *.VLXDT)"));

        Globals::NBCouleur = 3;
        Globals::color_Plomek = QColor(0, 0, 255);
        Globals::separName = QString();
        Globals::composedName = QStringLiteral("#x#f");
        Globals::myFont = font;
        w->DataTF[2]->setText(QStringLiteral("Avocats"));
        w->DisclosureTriangle1->click();  // folded in the file
        desk.expect(ScriptedDesktop::SaveFile, path);
        QVERIFY(w->_SaveStampData_Action());
        QCOMPARE(fileLines(path).size(), 36);

        // Other values in place, then the file loaded back.
        w->DisclosureTriangle1->click();
        Globals::NBCouleur = 0;
        Globals::color_Plomek = QColor(0, 0, 0);
        Globals::separName = QStringLiteral(" - ");
        Globals::composedName = QStringLiteral("other");
        Globals::myFont = QStringLiteral("Arial");
        w->PopupMenuFont->setCurrentIndex(-1);
        Globals::myDynaPDFFont = QStringLiteral("untouched");
        w->DataTF[2]->setText(QString());
        w->DataTF[0]->setText(QStringLiteral("12-4"));
        desk.expect(ScriptedDesktop::OpenFiles, QStringList{path});
        QVERIFY(w->_LoadStampData_Action());
        QCOMPARE(Globals::NBCouleur, int64_t(3));
        QCOMPARE(w->SegmentedControl1->selectedSegment(), 3);
        QCOMPARE(Globals::separName, QString());
        QCOMPARE(w->TextField2->text(), QStringLiteral("#x#f"));
        QCOMPARE(w->DataTF[2]->text(), QStringLiteral("Avocats"));
        QCOMPARE(w->DataTF[0]->text(), QStringLiteral("12-4"));
        QVERIFY(!w->DisclosureTriangle1->isChecked());
        QCOMPARE(w->PopupMenuFont->currentText(), font);
        QVERIFY(Globals::myDynaPDFFont != QLatin1String("untouched"));

        // A chosen file that has gone away: nothing happens.
        desk.expect(ScriptedDesktop::OpenFiles, QStringList{tempPath(QStringLiteral("gone.vlxdt"))});
        QVERIFY(w->_LoadStampData_Action());
    }

    // A name typed without an extension is saved with ".vlxdt", the
    // extension "Load stamp data..." lists; a name with one is kept.
    void savedNameGetsTheExtension_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension") << "firm" << "firm.vlxdt";
        QTest::newRow("ends with a dot") << "firm." << "firm.vlxdt";
        QTest::newRow("stamp-data extension") << "firm.vlxdt" << "firm.vlxdt";
        QTest::newRow("upper case") << "firm.VLXDT" << "firm.VLXDT";
        QTest::newRow("other extension") << "firm.txt" << "firm.txt";
    }
    void savedNameGetsTheExtension()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        const QString folder = tempPath(QStringLiteral("saved"));
        QDir().mkpath(folder);
        desk.expect(ScriptedDesktop::SaveFile, folder + QLatin1Char('/') + typed);
        QVERIFY(w->_SaveStampData_Action());
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{written});
        QCOMPARE(fileLines(folder + QLatin1Char('/') + written).size(), 36);
    }

    // A PDF renamed as stamp data, a folder or a pipe is refused at once
    // (never waiting on the pipe) with a message naming it: no setting, stamp
    // line, size, kind or panel state changes, and the preferences written at
    // quit hold what they held before.
    void loadingAFileThatIsNotStampData_data()
    {
        QTest::addColumn<QString>("given");
        QTest::newRow("a PDF") << "pdf";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a pipe") << "pipe";
        QTest::newRow("one line larger than any stamp-data file") << "large";
    }
    void loadingAFileThatIsNotStampData()
    {
        QFETCH(QString, given);
        desk.optionKey = true;
        w->Event_Open();
        desk.optionKey = false;
        w->DataTF[1]->setText(QStringLiteral("Cabinet Martin"));
        w->SizeTF[1]->setText(QStringLiteral("15"));
        Globals::type_Plomek = 2;
        w->updateUI();
        const QString before = tempPath(QStringLiteral("before"));
        const QString after = tempPath(QStringLiteral("after"));
        w->save_stamp_data(before, true);

        const QString junk = tempPath(QStringLiteral("junk.vlxdt"));
        if (given == QLatin1String("pdf"))
            QVERIFY(vellox_test::makeSamplePdf(junk, 2));
        else if (given == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(junk));
        else if (given == QLatin1String("large"))
            QVERIFY(writeFile(junk, QByteArray(StampDataFile::kFarTooManyBytes, '9') + "\n"));
        else
            QCOMPARE(::mkfifo(QFile::encodeName(junk).constData(), 0600), 0);
        desk.expect(ScriptedDesktop::OpenFiles, QStringList{junk});
        desk.expect(ScriptedDesktop::Message);
        QVERIFY(w->_LoadStampData_Action());
        QCOMPARE(desk.texts(QStringLiteral("message")),
                 QStringList{QStringLiteral("The file \"junk.vlxdt\" does not hold stamp data. Nothing was loaded: "
                                            "every setting stays as it was.")});
        QCOMPARE(desk.calls.last().explanation, QDir::toNativeSeparators(junk));
        w->save_stamp_data(after, true);
        QCOMPARE(readFile(after), readFile(before));
        QVERIFY(w->DisclosureTriangle1->isChecked());
        QVERIFY(!w->DataTF[5]->isVisibleTo(w.get()));  // still the circular stamp

        w->Event_Close();
        QCOMPARE(readFile(prefsPath()), readFile(before));
    }

    // A preferences file that is plainly not one is not read at start: the
    // user is told which file, instead of the first-use alert, and the
    // window opens with the default settings.
    void preferencesThatAreNotStampData()
    {
        const QByteArray junk = QByteArray("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n") + QByteArray(3000, '\0');
        QVERIFY(writeFile(prefsPath(), junk));
        // A copy kept aside by an earlier start is not written over.
        QVERIFY(writeFile(prefsPath() + QStringLiteral(".refused"), QByteArray("earlier")));
        desk.expect(ScriptedDesktop::Message);
        w->Event_Open();
        const QString keptAs = prefsPath() + QStringLiteral(".refused-2");
        QCOMPARE(desk.texts(QStringLiteral("message")),
                 QStringList{QStringLiteral("The preferences file \"%1\" does not hold Vellox settings and was not "
                                            "read; it is kept as \"%2\". Vellox starts with its default settings.")
                                 .arg(QDir::toNativeSeparators(prefsPath()), QDir::toNativeSeparators(keptAs))});
        QCOMPARE(readFile(keptAs), junk);
        QCOMPARE(readFile(prefsPath() + QStringLiteral(".refused")), QByteArray("earlier"));

        QCOMPARE(Globals::dest_folder, desktopFolder());
        QCOMPARE(w->TextField2->text(), QStringLiteral("Piece  #x - #f"));
        QVERIFY(w->DisclosureTriangle1->isChecked());
        QVERIFY(Globals::mWindow_List->isHidden());
        QCOMPARE(Globals::type_Plomek, int64_t(1));

        // The settings written at quit take the usual name; the refused file stays whole.
        w->Event_Close();
        QVERIFY(!readFile(prefsPath()).isEmpty() && readFile(prefsPath()) != junk);
        QCOMPARE(readFile(keptAs), junk);
    }

    // With the application's menu bar: the opening binds the File commands,
    // and quitting by the menu goes through the main window's closing, so the
    // preferences are written.
    void quitByMenuWritesPreferences()
    {
        App app;
        w->setMenuBar(app.menuBar());
        app.setMainWindow(w.get());
        desk.optionKey = true;
        w->Event_Open();
        w->show();
        desk.expect(ScriptedDesktop::OpenFiles, QStringList());
        w->LoadStampData()->trigger();
        QCOMPARE(desk.count(QStringLiteral("open")), 1);

        QVERIFY(!QFileInfo::exists(prefsPath()));
        MenuBar1::instance()->item(QStringLiteral("FileQuit"))->trigger();
        QVERIFY(!w->isVisible());
        QCOMPARE(fileLines(prefsPath()).size(), 42);
    }

    // The opening's version request reaches the window, which tells of a
    // newer version.
    void versionNoticeAtOpening()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        connect(&server, &QTcpServer::newConnection, this, [&server] {
            QTcpSocket* socket = server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\n2.76\n");
                socket->disconnectFromHost();
            });
        });
        VersionCheck::setServer(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort())));
        desk.optionKey = true;
        w->Event_Open();
        QCOMPARE(desk.calls.size(), 0);  // the answer comes later
        desk.expect(ScriptedDesktop::Message);
        QTRY_COMPARE_WITH_TIMEOUT(desk.count(QStringLiteral("message")), 1, 20000);
        QCOMPARE(desk.texts(QStringLiteral("message")), QStringList{Translation::dc_newVersion()});
    }
};

VELLOX_TEST(TestWindow1Files)
#include "test_window1_files.moc"

#pragma once
// The application object: version data, the shared menu bar with the two items
// that belong to the application ("List of pieces", "About..."), and the last
// piece of work at quit, which puts the list of stamped pieces on the clipboard.
// main() makes exactly one, after the QApplication and the file types and
// before the main window.

#include "app/menubar1.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QWidget;

class App : public QObject
{
    Q_OBJECT
public:
    // Version data, from the project's version in CMakeLists.txt (2.7.5).
    static constexpr int MajorVersion = VELLOX_VERSION_MAJOR;
    static constexpr int MinorVersion = VELLOX_VERSION_MINOR;
    static constexpr int BugVersion = VELLOX_VERSION_PATCH;
    static constexpr int NonReleaseVersion = 0;
    // The version as shown: major, point, minor and revision ("2.75").
    static QString ShortVersion() { return QStringLiteral("%1.%2%3").arg(MajorVersion).arg(MinorVersion).arg(BugVersion); }
    static QString LongVersion() { return ShortVersion(); }
    static QString StageCode() { return QStringLiteral("final"); }
    static QString Copyright() { return QStringLiteral("Vellox contributors"); }

    // Sets the version on the QApplication, builds the shared menu bar and binds
    // "MAbout" and "EditListPieces" to the handlers below.
    explicit App(QObject* parent = nullptr);
    ~App() override;

    // The one application object, or nullptr before it is made.
    static App* instance();

    MenuBar1* menuBar() const;

    // The main window: the quit item closes it first (so that it writes the
    // preferences), and closing it quits the application.
    void setMainWindow(QWidget* window);
    QWidget* mainWindow() const { return m_mainWindow; }

    // Menu handlers; both answer true (the choice is handled).
    bool _MAbout_Action();
    bool _EditListPieces_Action();

    // Quitting: puts a non-empty list of stamped pieces on the clipboard and says so.
    // Where nothing keeps the clipboard once the application has quit, the
    // message says so and shows the list to copy. Runs once, when the
    // application quits.
    void Event_Close();

    // The quit item: closes the main window, then quits the application.
    // False when the main window refused to close (nothing quits then).
    bool requestQuit();

    // True from the moment the application starts to quit: windows that hide
    // themselves on a close request let themselves close then.
    static bool isQuitting();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void quitIfMainWindowClosed();
    void quitRefused();

    QPointer<QWidget> m_mainWindow;
    QPointer<MenuBar1> m_menuBar;
    bool m_closed = false;
};

// The menu item "EditListPieces" of the application's menu bar.
QAction* EditListPieces();

#pragma once
// Every modal interaction with the user and every hand-over to the desktop
// (message boxes, file dialogs, beeps, launching files and URLs, the Alt key)
// goes through this one seam. The application installs QtDesktop; the tests
// install a scripted double that answers from a queue.

#include <QString>
#include <QStringList>
#include <QUrl>

class QWidget;

class Desktop
{
public:
    // Answers of the caution dialog.
    enum CautionAnswer { CautionDefault = 0, CautionCancel = 1, CautionAlternate = 2 };

    // Answers of the question about a name that is already taken.
    enum NameTakenAnswer { KeepBoth = 0, Replace = 1, CancelFile = 2 };
    // The texts of that question.
    struct NameTakenQuestion {
        QString text;         // names the file that is already there
        QString explanation;  // what each answer does
        QString replace;      // button captions
        QString keepBoth;
        QString cancel;
        QString forRest;      // caption of the check box that gives the answer
                              // for the rest of a list; empty: no check box
    };

    virtual ~Desktop() = default;

    // The installed desktop; a QtDesktop until another one is installed.
    static Desktop& instance();
    // Installs `desktop` (not owned); nullptr puts the Qt implementation back.
    static void setInstance(Desktop* desktop);

    // Modal message box with an OK button. Texts are always shown as plain
    // text; a long file name in them wraps, so the box stays on the screen.
    virtual void messageBox(const QString& text, const QString& explanation = QString()) = 0;
    // Modal OK/Cancel question with a stop icon; true when OK was chosen.
    virtual bool questionOkCancel(const QString& text, const QString& explanation = QString()) = 0;
    // Modal dialog with a caution icon: a default button, the toolkit's own
    // Cancel button and, when `alternateCaption` is not empty, a third button.
    virtual CautionAnswer cautionDialog(const QString& message, const QString& explanation,
                                        const QString& defaultCaption,
                                        const QString& alternateCaption) = 0;
    // Modal question with a caution icon when a file's name is already taken:
    // Keep both (the default button), Replace, or Cancel (also Escape and the
    // close button). With a check-box caption, `forRest` (when given) tells
    // whether the box was checked.
    virtual NameTakenAnswer askNameTaken(const NameTakenQuestion& question, bool* forRest) = 0;
    // Open dialog; `filter` in Qt's form ("PDF (*.pdf)"). Empty list when cancelled.
    virtual QStringList openFiles(const QString& title, const QString& filter, bool multiple) = 0;
    // Save dialog with a suggested name; empty when cancelled.
    virtual QString saveFile(const QString& title, const QString& suggestedName, const QString& filter) = 0;
    // Folder chooser; empty when cancelled.
    virtual QString chooseFolder(const QString& title, const QString& startFolder = QString()) = 0;
    // The system alert sound.
    virtual void beep() = 0;
    // Opens a file in its default application; false when it cannot be
    // opened, also when no application is set for files of its type.
    virtual bool openFile(const QString& path) = 0;
    virtual bool openUrl(const QUrl& url) = 0;
    // State of the Option (Alt) key at the moment of the call.
    virtual bool optionKeyDown() = 0;
    // Whether text put on the clipboard stays there once the application has
    // quit: the system keeps it, or a clipboard manager takes it over (on
    // X11, a program owns the CLIPBOARD_MANAGER selection; the toolkit hands
    // the clipboard to it at exit). Without one, the text goes with us.
    virtual bool clipboardOutlivesApp() = 0;
    // Modal message box with an OK button that also shows `content` as text
    // the user can select and copy, all of it selected to begin with.
    virtual void messageWithText(const QString& text, const QString& content) = 0;
};

// The real desktop, over QMessageBox, QFileDialog, QDesktopServices and friends.
class QtDesktop : public Desktop
{
public:
    void messageBox(const QString& text, const QString& explanation) override;
    bool questionOkCancel(const QString& text, const QString& explanation) override;
    CautionAnswer cautionDialog(const QString& message, const QString& explanation,
                                const QString& defaultCaption, const QString& alternateCaption) override;
    NameTakenAnswer askNameTaken(const NameTakenQuestion& question, bool* forRest) override;
    QStringList openFiles(const QString& title, const QString& filter, bool multiple) override;
    QString saveFile(const QString& title, const QString& suggestedName, const QString& filter) override;
    QString chooseFolder(const QString& title, const QString& startFolder) override;
    void beep() override;
    bool openFile(const QString& path) override;
    bool openUrl(const QUrl& url) override;
    bool optionKeyDown() override;
    bool clipboardOutlivesApp() override;
    void messageWithText(const QString& text, const QString& content) override;
};

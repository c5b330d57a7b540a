#pragma once
// A Desktop for tests: every modal dialog must be scripted with expect(); an
// unscripted dialog is recorded as unexpected (and answered with "cancel"), and
// VelloxTestCase fails the test that caused it.

#include "platform/desktop.h"

#include <QList>
#include <QStringList>
#include <QVariant>

class ScriptedDesktop : public Desktop
{
public:
    enum Kind { Message, Question, Caution, NameTaken, OpenFiles, SaveFile, ChooseFolder, MessageWithText };

    struct Call {
        QString kind;        // "message", "question", "caution", "nameTaken", "open", "save", "folder", "beep",
                             // "openFile", "openUrl", "messageWithText"
        QString text;        // the message, title or path
        QString explanation; // informative text, filter, suggested name or the selectable text
        QString buttons;     // caution dialog: default caption, then "|" and the third button's caption (if any);
                             // name taken: the captions of its buttons and check box, joined by "|"
    };

    // Scripts the answer of the next dialog of this kind:
    //  Message, MessageWithText: ignored; Question: bool; Caution: Desktop::CautionAnswer;
    //  NameTaken: Desktop::NameTakenAnswer, or a list of it and the bool the
    //  "for the rest of the list" check box is left at;
    //  OpenFiles: QStringList; SaveFile, ChooseFolder: QString.
    void expect(Kind kind, const QVariant& answer = QVariant());

    QList<Call> calls;
    QStringList unexpected;   // dialogs nobody scripted
    bool optionKey = false;   // what optionKeyDown() answers
    bool fileOpens = true;    // what openFile() answers (false: no application for the file)
    bool clipboardKept = true;  // what clipboardOutlivesApp() answers

    int count(const QString& kind) const;
    QStringList texts(const QString& kind) const;
    int pendingAnswers() const { return int(m_answers.size()); }
    void clear();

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
    bool optionKeyDown() override { return optionKey; }
    bool clipboardOutlivesApp() override { return clipboardKept; }
    void messageWithText(const QString& text, const QString& content) override;

private:
    bool take(Kind kind, const QString& what, QVariant* answer);
    QList<QPair<Kind, QVariant>> m_answers;
};

/*
 * Stands in for the platform's dialogs. Each dialog call is first logged in calls, then asks
 * take() for its scripted answer. Answers queued by expect() are used strictly in order. A dialog
 * whose kind differs from the head of the queue leaves the queue as it is, is logged in unexpected
 * and gets its kind's cancel answer. beep, openFile and openUrl are only logged and answer from
 * the public flags. count() and texts() read the log back by its kind string.
 */
#include "scripted_desktop.h"

void ScriptedDesktop::expect(Kind kind, const QVariant& answer)
{
    // Appended at the end, so answers of different kinds must be scripted in the order their
    // dialogs will come.
    m_answers.append({kind, answer});
}

int ScriptedDesktop::count(const QString& kind) const
{
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const Call& c : calls)
        n += c.kind == kind;
    return n;
}

QStringList ScriptedDesktop::texts(const QString& kind) const
{
    QStringList out;
    for (const Call& c : calls)
        if (c.kind == kind)
            out << c.text;
    return out;
}

void ScriptedDesktop::clear()
{
    // The answer flags also go back to their defaults, not just the logs.
    calls.clear();
    unexpected.clear();
    m_answers.clear();
    optionKey = false;
    fileOpens = true;
    clipboardKept = true;
}

bool ScriptedDesktop::take(Kind kind, const QString& what, QVariant* answer)
{
    // Answers are taken in order; the next one must be of the asked kind.
    if (!m_answers.isEmpty() && m_answers.first().first == kind) {
        *answer = m_answers.takeFirst().second;
        return true;
    }
    unexpected << what;
    return false;
}

void ScriptedDesktop::messageBox(const QString& text, const QString& explanation)
{
    calls.append({QStringLiteral("message"), text, explanation, QString()});
    QVariant ignored;
    // The answer is dropped, but taking it still consumes the Message entry and checks the order.
    take(Message, QStringLiteral("message: ") + text + QLatin1Char(' ') + explanation, &ignored);
}

void ScriptedDesktop::messageWithText(const QString& text, const QString& content)
{
    calls.append({QStringLiteral("messageWithText"), text, content, QString()});
    QVariant ignored;
    take(MessageWithText, QStringLiteral("message with text: ") + text, &ignored);
}

bool ScriptedDesktop::questionOkCancel(const QString& text, const QString& explanation)
{
    calls.append({QStringLiteral("question"), text, explanation, QString()});
    QVariant a;
    // An unscripted question answers false, like Cancel.
    return take(Question, QStringLiteral("question: ") + text, &a) && a.toBool();
}

Desktop::CautionAnswer ScriptedDesktop::cautionDialog(const QString& message, const QString& explanation,
                                                      const QString& defaultCaption,
                                                      const QString& alternateCaption)
{
    // buttons holds "default|alternate", or just the default caption when there is no third
    // button.
    calls.append({QStringLiteral("caution"), message, explanation,
                  alternateCaption.isEmpty() ? defaultCaption : defaultCaption + QLatin1Char('|') + alternateCaption});
    QVariant a;
    if (!take(Caution, QStringLiteral("caution: ") + message + QLatin1Char(' ') + explanation, &a))
        return CautionCancel;
    // The scripted value is read as an int and cast to the enum.
    return CautionAnswer(a.toInt());
}

Desktop::NameTakenAnswer ScriptedDesktop::askNameTaken(const NameTakenQuestion& question, bool* forRest)
{
    calls.append({QStringLiteral("nameTaken"), question.text, question.explanation,
                  QStringList{question.keepBoth, question.replace, question.cancel, question.forRest}.join(QLatin1Char('|'))});
    QVariant a;
    // Cleared before anything else, so an unscripted dialog leaves the check box off.
    if (forRest)
        *forRest = false;
    if (!take(NameTaken, QStringLiteral("name taken: ") + question.text, &a))
        return CancelFile;
    // A single answer is wrapped in a list. A list {answer, true} gives that answer and ticks the
    // check box, but only if the question offers one.
    const QVariantList answer = a.typeId() == QMetaType::QVariantList ? a.toList() : QVariantList{a};
    if (forRest)
        *forRest = !question.forRest.isEmpty() && answer.value(1).toBool();
    return NameTakenAnswer(answer.value(0).toInt());
}

QStringList ScriptedDesktop::openFiles(const QString& title, const QString& filter, bool multiple)
{
    calls.append({QStringLiteral("open"), title, filter, QString()});
    // The scripted list is returned as given, even when only one file was allowed.
    Q_UNUSED(multiple);
    QVariant a;
    return take(OpenFiles, QStringLiteral("open: ") + title, &a) ? a.toStringList() : QStringList();
}

QString ScriptedDesktop::saveFile(const QString& title, const QString& suggestedName, const QString& filter)
{
    // explanation holds the suggested name and the filter, joined by "|".
    calls.append({QStringLiteral("save"), title, suggestedName + QLatin1Char('|') + filter, QString()});
    QVariant a;
    return take(SaveFile, QStringLiteral("save: ") + title, &a) ? a.toString() : QString();
}

QString ScriptedDesktop::chooseFolder(const QString& title, const QString& startFolder)
{
    calls.append({QStringLiteral("folder"), title, startFolder, QString()});
    QVariant a;
    return take(ChooseFolder, QStringLiteral("folder: ") + title, &a) ? a.toString() : QString();
}

void ScriptedDesktop::beep()
{
    // Never consumes a scripted answer.
    calls.append({QStringLiteral("beep"), QString(), QString(), QString()});
}

bool ScriptedDesktop::openFile(const QString& path)
{
    calls.append({QStringLiteral("openFile"), path, QString(), QString()});
    return fileOpens;
}

bool ScriptedDesktop::openUrl(const QUrl& url)
{
    calls.append({QStringLiteral("openUrl"), url.toString(), QString(), QString()});
    // Always reports success.
    return true;
}

/*
 * Writes a stamped file under a hidden work name in the held destination folder, then renames it
 * into place. WorkFile owns that name and its descriptor. create makes the file, placed gives it
 * up after a successful rename, and discard, also run by the destructor, removes it otherwise.
 * place first tries a rename that never replaces. On a taken name it asks the user, or reuses a
 * list's stored answer, before replacing or moving to the first free "name (k)".
 */
#include "stamping/output_placing.h"

#include "platform/file_io.h"
#include "stamping/output_names.h"
#include "stamping/run_messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <unistd.h>

namespace output_placing {

namespace {

// `name` cut to at most `bytes` bytes of the file system's encoding, never
// inside a character.
QString cutToBytes(const QString& name, qsizetype bytes)
{
    QString cut = name;
    while (!cut.isEmpty() && QFile::encodeName(cut).size() > bytes)
        cut.chop(cut.size() >= 2 && cut.at(cut.size() - 1).isLowSurrogate() ? 2 : 1);
    return cut;
}

// The answer to a taken name: the list's answer for the rest, or the user's.
Desktop::NameTakenAnswer ask(const HeldFolder& folder, const QString& wanted, const Placing& how)
{
    // A list answer kept for the rest skips the dialog.
    if (how.inList && how.answer && how.answer->forRest)
        return *how.answer->forRest;
    const QString kept = freeName(folder, wanted);
    bool forRest = false;
    Desktop::NameTakenAnswer answer;
    {
        const run_messages::CursorPause pause;
        answer = Desktop::instance().askNameTaken(
            run_messages::nameTaken(wanted, how.source, kept.isEmpty() ? wanted : kept, how.inList && how.answer),
            &forRest);
    }
    // The answer is stored for the rest only inside a list that has a place for it.
    if (forRest && how.inList && how.answer)
        how.answer->forRest = answer;
    return answer;
}

Placed failed(const IoError& error)
{
    return Placed{Placed::Failed, QString(), error};
}

}  // namespace

WorkFile::~WorkFile()
{
    discard();
}

void WorkFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void WorkFile::placed()
{
    close();
    // Clearing the name stops discard, and so the destructor, from removing the file that now
    // carries its final name.
    m_name.clear();
}

void WorkFile::discard()
{
    close();
    if (m_folder && !m_name.isEmpty())
        m_folder->remove(m_name);
    m_name.clear();
}

bool WorkFile::create(const std::shared_ptr<const HeldFolder>& folder, const QString& wanted)
{
    discard();
    m_folder = folder;
    // sizeof counts the terminating NUL, so the room left matches the added text exactly. The
    // leading dot, a dot, eight hex digits and ".stamping" make 19 bytes, so with a 255-byte limit
    // the stem keeps 236.
    const qsizetype room = folder->maxNameBytes() - qsizetype(sizeof ".01234567.stamping");
    const QString stem = cutToBytes(wanted, qMax<qsizetype>(1, room));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString tag = QString::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, u'0');
        const QString name = QLatin1Char('.') + stem + QLatin1Char('.') + tag + QStringLiteral(".stamping");
        m_error = folder->createFile(name, &m_fd);
        if (!m_error) {
            m_name = name;
            return true;
        }
        // Only a clash with an existing name is worth another random tag. Any other error ends the
        // attempts at once and stays in m_error.
        if (m_error->code != EEXIST)
            break;
    }
    return false;
}

QString freeName(const HeldFolder& folder, const QString& name)
{
    for (int k = 1; k < 10000; ++k) {
        const QString candidate = k == 1 ? name : output_names::withSuffix(name, k);
        if (!folder.holds(candidate))
            return candidate;
    }
    return QString();
}

Placed place(const HeldFolder& folder, const QString& work, const QString& wanted, const Placing& how)
{
    const auto done = [&folder](const QString& name) { return Placed{Placed::Done, folder.filePath(name), std::nullopt}; };
    // Checked first, so nothing is renamed in a folder whose path now leads elsewhere.
    if (!folder.stillAtPath())
        return Placed{Placed::FolderGone, QString(), std::nullopt};
    if (wanted == work)
        return done(wanted);
    std::optional<IoError> error = folder.renameWithoutReplacing(work, wanted);
    if (!error)
        return done(wanted);
    if (error->code != EEXIST)
        return failed(*error);

    // The name is taken. The source itself and a folder are never replaced.
    const bool replaceable = !folder.holdsFolder(wanted) && !folder.holdsSameFile(wanted, how.source);
    // A folder, or the source itself, under the wanted name is kept without a question, as if Keep
    // both had been chosen.
    const Desktop::NameTakenAnswer answer = replaceable ? ask(folder, wanted, how) : Desktop::KeepBoth;
    if (answer == Desktop::CancelFile)
        return Placed{Placed::Cancelled, QString(), std::nullopt};
    if (answer == Desktop::Replace) {
        if ((error = folder.renameReplacing(work, wanted)))
            return failed(*error);
        return done(wanted);
    }
    // Keep both: the first free "name (k).pdf"; a name taken in the meantime
    // passes to the next.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = freeName(folder, wanted);
        if (name.isEmpty())
            break;
        // Another file may have taken the free name since freeName looked. EEXIST then starts the
        // next round.
        error = folder.renameWithoutReplacing(work, name);
        if (!error)
            return done(name);
        if (error->code != EEXIST)
            return failed(*error);
    }
    // Running out of rounds or free names is reported as the name being taken.
    return failed(IoError::fromErrno(EEXIST));
}

}  // namespace output_placing

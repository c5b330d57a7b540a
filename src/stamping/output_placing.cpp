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
Desktop::NameTakenAnswer ask(const QString& folder, const QString& wanted, const Placing& how)
{
    if (how.inList && how.answer && how.answer->forRest)
        return *how.answer->forRest;
    const QString kept = output_names::freeName(folder, wanted);
    bool forRest = false;
    Desktop::NameTakenAnswer answer;
    {
        const run_messages::CursorPause pause;
        answer = Desktop::instance().askNameTaken(
            run_messages::nameTaken(wanted, how.source, kept.isEmpty() ? wanted : kept, how.inList && how.answer),
            &forRest);
    }
    if (forRest && how.inList && how.answer)
        how.answer->forRest = answer;
    return answer;
}

Placed done(const QString& path)
{
    return Placed{Placed::Done, path, std::nullopt};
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

void WorkFile::discard()
{
    if (!m_path.isEmpty())
        ::unlink(QFile::encodeName(m_path).constData());
    m_path.clear();
}

bool WorkFile::create(const QString& folder, const QString& wanted)
{
    const QDir dir(folder);
    const qsizetype room = output_names::maxNameBytes(folder) - qsizetype(sizeof ".01234567.stamping");
    const QString stem = cutToBytes(wanted, qMax<qsizetype>(1, room));
    std::optional<IoError> error;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString tag = QString::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, u'0');
        const QString path = dir.absoluteFilePath(QLatin1Char('.') + stem + QLatin1Char('.') + tag
                                                  + QStringLiteral(".stamping"));
        error = createNewFile(path);
        if (!error) {
            m_path = path;
            return true;
        }
        if (error->code != EEXIST)
            break;
    }
    reportIoError(*error, QDir::toNativeSeparators(folder));
    return false;
}

Placed place(const QString& work, const QString& wanted, const Placing& how)
{
    const QString folder = QFileInfo(work).absolutePath();
    const QDir dir(folder);
    const QString target = dir.absoluteFilePath(wanted);
    if (target == work)
        return done(target);
    std::optional<IoError> error = renameWithoutReplacing(work, target);
    if (!error)
        return done(target);
    if (error->code != EEXIST)
        return failed(*error);

    // The name is taken. The source itself and a folder are never replaced.
    const bool replaceable = !QFileInfo(target).isDir() && !output_names::sameFile(target, how.source);
    const Desktop::NameTakenAnswer answer = replaceable ? ask(folder, wanted, how) : Desktop::KeepBoth;
    if (answer == Desktop::CancelFile)
        return Placed{Placed::Cancelled, QString(), std::nullopt};
    if (answer == Desktop::Replace) {
        if ((error = renameReplacing(work, target)))
            return failed(*error);
        return done(target);
    }
    // Keep both: the first free "name (k).pdf"; a name taken in the meantime
    // passes to the next.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = output_names::freeName(folder, wanted);
        if (name.isEmpty())
            break;
        const QString path = dir.absoluteFilePath(name);
        error = renameWithoutReplacing(work, path);
        if (!error)
            return done(path);
        if (error->code != EEXIST)
            return failed(*error);
    }
    return failed(IoError::fromErrno(EEXIST));
}

}  // namespace output_placing

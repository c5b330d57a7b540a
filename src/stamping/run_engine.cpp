#include "stamping/run_engine.h"

#include "base/log.h"
#include "stamping/run_messages.h"

#include <utility>

void RunEngine::holdWarnings(const QString& source)
{
    m_holding = true;
    m_source = source;
    m_held.clear();
}

bool RunEngine::tellWarnings()
{
    m_holding = false;
    const QStringList held = std::exchange(m_held, QStringList());
    const QStringList unkept = std::exchange(m_unkept, QStringList());
    if (!held.isEmpty() && !Stopped)
        Error(kErrDamaged, run_messages::repairsBeforeWriting(m_source, held), kTypeFile | kWarning);
    if (!unkept.isEmpty() && !Stopped)
        Error(kErrConformance, run_messages::conformanceNotKept(unkept), kTypeFile | kWarning);
    return !Stopped;
}

int RunEngine::Error(int code, const QString& message, int type)
{
    const bool warning = (type & kWarning) == kWarning;
    if (code == kErrDamaged && !warning)
        Damaged = true;
    // The file refused: the run says so itself, once, with this reason.
    if (!warning && (type & (kTypeFile | kTypePassword))) {
        qCDebug(lcVellox).noquote() << QString::number(code) + QStringLiteral(": ") + message;
        return 0;
    }
    if (warning && m_holding) {
        qCDebug(lcVellox).noquote() << QString::number(code) + QStringLiteral(": ") + message;
        QStringList& list = code == kErrConformance ? m_unkept : m_held;
        if (!list.contains(message))
            list << message;
        return 0;
    }
    int answer;
    {
        // The wait cursor of the run gives way while the user is asked.
        const run_messages::CursorPause pause;
        answer = MyDynaPDFMBS::Error(code, message, type);
    }
    if (answer == -1)
        Stopped = true;
    return answer;
}

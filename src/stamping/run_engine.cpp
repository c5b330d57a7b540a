#include "stamping/run_engine.h"

#include "base/log.h"
#include "platform/desktop.h"
#include "stamping/run_messages.h"

void RunEngine::holdWarnings(const QString& source)
{
    m_source = source;
    m_told = false;
    m_repairs.clear();
    m_notices.clear();
}

bool RunEngine::tellWarnings()
{
    if (Stopped)
        return false;
    m_told = true;
    if (m_repairs.isEmpty() && m_notices.isEmpty())
        return true;
    return ask(m_repairs, m_notices);
}

bool RunEngine::ask(const QList<PdfFinding>& repairs, const QStringList& notices)
{
    const run_messages::Caution caution = run_messages::beforeWriting(m_source, repairs, notices);
    Desktop::CautionAnswer answer;
    {
        // The wait cursor of the run gives way while the user is asked.
        const run_messages::CursorPause pause;
        answer = Desktop::instance().cautionDialog(caution.text, caution.explanation, caution.goOn, QString());
    }
    if (answer == Desktop::CautionCancel)
        Stopped = true;
    return !Stopped;
}

int RunEngine::Error(int code, const QString& message, int type)
{
    // Every report goes to the debug log, in the engine's words; the user
    // reads what the run makes of it.
    qCDebug(lcVellox).noquote() << QString::number(code) + QStringLiteral(": ") + message;
    const bool warning = (type & kWarning) == kWarning;
    const PdfFinding found = GetErrorFinding();
    // A font or a colour profile that is not what was asked: told before
    // writing; the stamp is drawn all the same.
    // So is a conformance the copy does not keep (PDF/A): no damage.
    if ((type & (kTypeFont | kTypeColor)) || found.kind == PdfFinding::ConformanceDropped) {
        const QString notice = found.kind != PdfFinding::None ? run_messages::finding(found) : message;
        if (m_told)
            return ask({}, {notice}) ? 0 : -1;
        if (!m_notices.contains(notice))
            m_notices << notice;
        return 0;
    }
    if (warning) {
        m_repairs << found;
        if (m_told)
            return ask({found}, {}) ? 0 : -1;
        return 0;
    }
    if (!refused())
        m_refusal = found;
    return 0;
}

#include "main_window/version_check.h"

#include "app/log.h"
#include "numbering/text_number.h"
#include "app/translation.h"
#include "platform/desktop.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#ifndef VELLOX_VERSION_HOST
// No server by default: the ".example" domain never resolves, so the check
// fails silently until a build names the real host.
#define VELLOX_VERSION_HOST "updates.vellox.example"
#endif

namespace {
QUrl& serverOverride()
{
    static QUrl url;
    return url;
}
}  // namespace

VersionCheck::VersionCheck(QObject* parent) : QObject(parent) {}

VersionCheck::~VersionCheck()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

QUrl VersionCheck::versionUrl()
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(QStringLiteral(VELLOX_VERSION_HOST));
    url.setPath(QStringLiteral("/Vellox/version.html"));
    const QUrl& server = serverOverride();
    if (server.isValid() && !server.isEmpty()) {
        url.setScheme(server.scheme());
        url.setHost(server.host());
        url.setPort(server.port());
    }
    return url;
}

void VersionCheck::setServer(const QUrl& server)
{
    serverOverride() = server;
}

int64_t VersionCheck::versionValue(QStringView text)
{
    return numbering::truncateToInteger(numbering::readLeadingNumber(text) * 100.0);
}

void VersionCheck::start(const QString& localVersion)
{
    if (m_started)
        return;
    m_started = true;
    m_localVersion = localVersion;
    m_manager = new QNetworkAccessManager(this);
    QNetworkRequest request(versionUrl());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(kTimeoutMs);
    // The certificate is validated: the request keeps Qt's default TLS setup.
    m_reply = m_manager->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &VersionCheck::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &VersionCheck::onFinished);
}

void VersionCheck::onReadyRead()
{
    if (!m_reply || m_done)
        return;
    m_answer += m_reply->read(kMaxAnswerBytes - m_answer.size());
    // As soon as the first line is complete (or the room is full) the rest of
    // the answer is not needed.
    if (m_answer.contains('\n') || m_answer.contains('\r') || m_answer.size() >= kMaxAnswerBytes)
        answerReceived();
}

void VersionCheck::onFinished()
{
    if (m_done)
        return;
    // A server that answered at all (any status, error pages included) gave
    // the body to read; without an answer (no network, no server, time-out,
    // certificate refused) the check ends in silence.
    const bool answered = m_reply && m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (answered) {
        m_answer += m_reply->read(kMaxAnswerBytes - m_answer.size());
        answerReceived();
    } else {
        qCDebug(lcVellox) << "version check failed:" << (m_reply ? m_reply->errorString() : QString());
        finish(false);
    }
}

void VersionCheck::answerReceived()
{
    if (m_done)
        return;
    QByteArray first = m_answer;
    const qsizetype end = first.indexOf('\n');
    if (end >= 0)
        first.truncate(end);
    const qsizetype cr = first.indexOf('\r');
    if (cr >= 0)
        first.truncate(cr);
    QString line = QString::fromUtf8(first);
    if (line.startsWith(QChar(0xFEFF)))
        line.remove(0, 1);
    const int64_t remote = versionValue(line);
    const int64_t local = versionValue(m_localVersion);
    const bool newer = local < remote;
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    if (newer)
        Desktop::instance().messageBox(Translation::dc_newVersion());
    finish(newer);
}

void VersionCheck::finish(bool noticeShown)
{
    m_done = true;
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->deleteLater();
    }
    emit done(noticeShown);
}

#include "main_window/version_check.h"

#include "base/log.h"
#include "shared/translation.h"
#include "numbering/text_number.h"
#include "platform/desktop.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#ifndef VELLOX_VERSION_HOST
// No server by default: the ".example" domain never resolves, so the request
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

VersionCheck::VersionCheck(QNetworkAccessManager* manager, QObject* parent) : QObject(parent), m_manager(manager) {}

VersionCheck::~VersionCheck()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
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

QString VersionCheck::firstLine(const QByteArray& answerStart)
{
    QByteArray first = answerStart.left(kMaxAnswerBytes);
    const qsizetype lf = first.indexOf('\n');
    if (lf >= 0)
        first.truncate(lf);
    const qsizetype cr = first.indexOf('\r');
    if (cr >= 0)
        first.truncate(cr);
    QString line = QString::fromUtf8(first);
    if (line.startsWith(QChar(0xFEFF)))
        line.remove(0, 1);
    return line;
}

bool VersionCheck::noticeIfNewer(const QByteArray& answerStart, const QString& localVersion)
{
    const int64_t remote = versionValue(firstLine(answerStart));
    const int64_t local = versionValue(localVersion);
    if (local < remote) {
        Desktop::instance().messageBox(Translation::dc_newVersion());
        return true;
    }
    return false;
}

void VersionCheck::start()
{
    if (m_started || !m_manager)
        return;
    m_started = true;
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
    // Once the first line is complete (or the room is full) the rest of the
    // answer is not needed.
    if (m_answer.contains('\n') || m_answer.contains('\r') || m_answer.size() >= kMaxAnswerBytes)
        deliver();
}

void VersionCheck::onFinished()
{
    if (m_done || !m_reply)
        return;
    // A server that answered at all (error pages included) gave a body to
    // read; without an answer the request ends in silence.
    if (m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
        m_answer += m_reply->read(kMaxAnswerBytes - m_answer.size());
        deliver();
        return;
    }
    qCDebug(lcVellox) << "version request failed:" << m_reply->errorString();
    m_done = true;
    m_reply->disconnect(this);
    m_reply->deleteLater();
    emit failed();
}

void VersionCheck::deliver()
{
    m_done = true;
    const QUrl url = m_reply->url();
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The transfer stops here: the reply is not needed any more.
    m_reply->disconnect(this);
    m_reply->abort();
    m_reply->deleteLater();
    emit answered(url, status, m_answer);
}

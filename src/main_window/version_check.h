#pragma once
// The new-version request: a GET of "/Vellox/version.html" on the maker's web
// server. The answer stays in memory and only its start is kept: as soon as
// the first line is complete (or the room is full) the transfer stops. The
// server's certificate is validated and redirects are not followed, so a
// redirect's own body is what arrives. Every failure stays silent.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <cstdint>

class QNetworkAccessManager;
class QNetworkReply;

class VersionCheck : public QObject
{
    Q_OBJECT
public:
    // The most of the answer that is kept: its first line must lie within.
    static constexpr int kMaxAnswerBytes = 4096;
    static constexpr int kTimeoutMs = 60 * 1000;

    // Sends through `manager` (not owned), so the request shares its settings.
    explicit VersionCheck(QNetworkAccessManager* manager, QObject* parent = nullptr);
    ~VersionCheck() override;

    // https://<host>/Vellox/version.html, with the host set at build time
    // (CMake option VELLOX_VERSION_HOST) or a placeholder that names no server.
    static QUrl versionUrl();
    // Points the request at another server: the scheme, host and port of
    // `server` replace those of the address, whose path stays. An empty URL
    // puts the built-in address back.
    static void setServer(const QUrl& server);

    // A version text's value: its leading number times 100, cut toward zero
    // ("2.75" is 275, "2.751" is 275, a text that is no number is 0).
    static int64_t versionValue(QStringView text);
    // The first line of an answer (up to "\n" or "\r"), as UTF-8.
    static QString firstLine(const QByteArray& answerStart);
    // Compares the answer's first line with `localVersion` and, when the
    // answer names a greater version, tells the user. True when it did.
    static bool noticeIfNewer(const QByteArray& answerStart, const QString& localVersion);

    // Sends the request; one request per object, later calls do nothing.
    void start();

signals:
    // A server answered (any status): the requested address, the HTTP status
    // and the start of the body (at most kMaxAnswerBytes, the whole first line
    // when it fits).
    void answered(const QUrl& url, int httpStatus, const QByteArray& answerStart);
    // No answer: no network, no server, time-out, certificate refused.
    void failed();

private:
    void onReadyRead();
    void onFinished();
    void deliver();

    QPointer<QNetworkAccessManager> m_manager;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_answer;
    bool m_started = false;
    bool m_done = false;
};

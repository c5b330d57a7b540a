#pragma once
// The new-version check: once per run, a GET of "/Vellox/version.html" on the
// maker's web server. When the first line of the answer names a newer version
// than the running one, the user is told so; every failure stays silent.
//
// The answer stays in memory and only its first line (bounded in length) is
// read. The server's certificate is validated and redirects are not followed:
// a redirect's own body is what is read.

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

    explicit VersionCheck(QObject* parent = nullptr);
    ~VersionCheck() override;

    // https://<host>/Vellox/version.html, with the host set at build time
    // (CMake option VELLOX_VERSION_HOST) or a placeholder that names no server.
    static QUrl versionUrl();
    // Points the check at another server: the scheme, host and port of
    // `server` replace those of the address, whose path stays. An empty URL
    // puts the built-in address back.
    static void setServer(const QUrl& server);

    // A version text's value: its leading number times 100, cut toward zero
    // ("2.75" is 275, "2.751" is 275, a text that is no number is 0).
    static int64_t versionValue(QStringView text);

    // Sends the request; the answer is compared with `localVersion` (the
    // running version's short text, "2.75") when it arrives. One request per
    // object: later calls do nothing.
    void start(const QString& localVersion);

    bool isDone() const { return m_done; }

signals:
    // Emitted once, when the check is over: `noticeShown` tells whether the
    // user was told of a newer version.
    void done(bool noticeShown);

private:
    void onReadyRead();
    void onFinished();
    void answerReceived();
    void finish(bool noticeShown);

    QNetworkAccessManager* m_manager = nullptr;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_answer;
    QString m_localVersion;
    bool m_started = false;
    bool m_done = false;
};

/*
 * Checks VersionCheck against servers on the loopback address. PageServer answers every request
 * with a preset status, headers and body and records the requested paths; runCheck points
 * VersionCheck at such a server, starts one request, waits for answered or failed and hands the
 * answer to noticeIfNewer with 2.75 as the running version. A test that expects the notice tells
 * the scripted desktop to expect a message before the check runs. The cases cover the built-in
 * address, how the first line of an answer is valued, a redirect, a closed port and certificate
 * validation.
 */
#include "main_window/version_check.h"
#include "vellox_test.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// A one-page web server on 127.0.0.1: it answers every request with the
// status, extra headers and body it is given, and records the paths asked.
class PageServer : public QObject
{
public:
    // The server becomes a child of this object; listening on port 0 lets the system pick a free
    // port, which port() reports.
    explicit PageServer(QTcpServer* server) : m_server(server)
    {
        m_server->setParent(this);
        // Drains every queued connection; a QSslServer queues a socket only once its handshake is
        // done, so the same loop serves plain and TLS servers.
        QObject::connect(m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket* socket = m_server->nextPendingConnection())
                serve(socket);
        });
        m_server->listen(QHostAddress::LocalHost, 0);
    }
    QString status = QStringLiteral("200 OK");
    // Raw header lines, each ending in CRLF, inserted before Content-Length.
    QByteArray headers;
    QByteArray body;
    QStringList paths;
    quint16 port() const { return m_server->serverPort(); }

private:
    void serve(QTcpSocket* socket)
    {
        socket->setParent(this);
        // Shared so that bytes from several readyRead signals gather in one buffer until the blank
        // line that ends the headers arrives.
        auto request = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
            *request += socket->readAll();
            if (!request->contains("\r\n\r\n"))
                return;
            // The request line is method, path and version separated by spaces; element 1 is the
            // path, and value() gives an empty one if the line is shorter.
            paths << QString::fromLatin1(request->split(' ').value(1));
            QByteArray answer = "HTTP/1.1 " + status.toLatin1() + "\r\nContent-Type: text/html\r\n" + headers
                              + "Content-Length: " + QByteArray::number(body.size())
                              + "\r\nConnection: close\r\n\r\n" + body;
            socket->write(answer);
            // Connection: close and the disconnect mark the end of the answer for the client.
            socket->disconnectFromHost();
        });
    }
    QTcpServer* m_server;
};

}  // namespace

class TestVersionCheck : public VelloxTestCase
{
    Q_OBJECT
private:
    // Runs one request against `server`, compares its answer with 2.75 and
    // tells whether the notice came.
    bool runCheck(const QUrl& server)
    {
        // The request goes to this server; notice checks that its path stays /Vellox/version.html.
        VersionCheck::setServer(server);
        QNetworkAccessManager manager;
        VersionCheck check(&manager);
        bool ended = false;
        bool noticed = false;
        connect(&check, &VersionCheck::answered, this, [&](const QUrl&, int, const QByteArray& answer) {
            // The long-answer rows send over 2 MiB; what arrives here must be cut to
            // kMaxAnswerBytes.
            QVERIFY(answer.size() <= VersionCheck::kMaxAnswerBytes);
            noticed = VersionCheck::noticeIfNewer(answer, QStringLiteral("2.75"));
            ended = true;
        });
        connect(&check, &VersionCheck::failed, this, [&] { ended = true; });
        check.start();
        // Spins the event loop for up to 20 seconds; on a timeout only a warning is printed and
        // the result is false.
        if (!QTest::qWaitFor([&] { return ended; }, 20000))
            qWarning("version request did not end");
        VersionCheck::setServer(QUrl());
        return noticed;
    }

private slots:
    void cleanup()
    {
        VersionCheck::setServer(QUrl());
        VelloxTestCase::cleanup();
    }

    void builtInAddress()
    {
        const QUrl url = VersionCheck::versionUrl();
        QCOMPARE(url.scheme(), QStringLiteral("https"));
        QCOMPARE(url.path(), QStringLiteral("/Vellox/version.html"));
        QVERIFY(!url.host().isEmpty());
    }

    // A version counts as its whole part times 100 plus its first two fraction digits, and only
    // the first line of the body is read, whatever the status: 2.751 gives 275, equal to 2.75, so
    // no notice, while 3 gives 300. The first line of the 404 page holds no leading number, so no
    // notice.
    void notice_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("notice");
        QTest::newRow("2.76") << "200 OK" << QByteArray("2.76\n") << true;
        QTest::newRow("2.75 equal") << "200 OK" << QByteArray("2.75\n") << false;
        QTest::newRow("2.751 cut to 275") << "200 OK" << QByteArray("2.751\n") << false;
        QTest::newRow("3") << "200 OK" << QByteArray("3") << true;
        QTest::newRow("2.7") << "200 OK" << QByteArray("2.7\r\n") << false;
        QTest::newRow("empty body") << "200 OK" << QByteArray() << false;
        QTest::newRow("only the first line counts") << "200 OK" << QByteArray("2.70\n9.99\n") << false;
        QTest::newRow("HTML error page") << "404 Not Found"
                                         << QByteArray("<!DOCTYPE html>\n<html><body>3.00 Not Found</body></html>\n")
                                         << false;
        QTest::newRow("error status, number body") << "500 Internal Server Error" << QByteArray("2.80\n") << true;
        QTest::newRow("long answer") << "200 OK" << QByteArray("2.9\n") + QByteArray(2 * 1024 * 1024, 'x') << true;
        QTest::newRow("number longer than the kept part") << "200 OK" << QByteArray("3") + QByteArray(1024 * 1024, '0') << true;
        QTest::newRow("long first line, version first") << "200 OK" << QByteArray("3 ") + QByteArray(1024 * 1024, 'x') << true;
    }
    void notice()
    {
        QFETCH(QString, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, notice);
        PageServer server(new QTcpServer);
        server.status = status;
        server.body = body;
        // Set before the check so the scripted desktop has an answer for the message box.
        if (notice)
            desk.expect(ScriptedDesktop::Message);
        QCOMPARE(runCheck(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.port()))), notice);
        QCOMPARE(server.paths, QStringList{QStringLiteral("/Vellox/version.html")});
        if (notice)
            QCOMPARE(desk.texts("message"), QStringList{QStringLiteral("A new version of Vellox is available.")});
    }

    // A redirect is not followed: its own body is what is read.
    void redirectNotFollowed()
    {
        PageServer server(new QTcpServer);
        server.status = QStringLiteral("302 Found");
        server.headers = "Location: /Vellox/newer.html\r\n";
        server.body = "1.0\n";
        // 1.0 is below 2.75, and a followed redirect would add a second path to paths.
        QVERIFY(!runCheck(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.port()))));
        QCOMPARE(server.paths.size(), 1);
    }

    void noServer()
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        // Listening and closing finds a port with nothing behind it, so the request fails and
        // nothing is shown.
        probe.close();  // nothing listens there any more
        QVERIFY(!runCheck(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port))));
        QCOMPARE(desk.calls.size(), 0);
    }

    // The server's certificate is checked: a certificate nobody vouches for
    // ends the check in silence, the same one trusted gives the notice.
    void certificateValidated()
    {
        if (!QSslSocket::supportsSsl())
            QSKIP("no TLS backend");
        QFile certFile(vellox_test::fixture(QStringLiteral("tls/localhost-cert.pem")));
        QFile keyFile(vellox_test::fixture(QStringLiteral("tls/localhost-key.pem")));
        QVERIFY(certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
        const QSslCertificate cert(&certFile, QSsl::Pem);
        const QSslKey key(&keyFile, QSsl::Rsa, QSsl::Pem);
        QVERIFY(!cert.isNull() && !key.isNull());

        auto* tls = new QSslServer;
        QSslConfiguration serverConfig = QSslConfiguration::defaultConfiguration();
        serverConfig.setLocalCertificate(cert);
        serverConfig.setPrivateKey(key);
        // The server asks the client for no certificate; only the client checks the server's.
        serverConfig.setPeerVerifyMode(QSslSocket::VerifyNone);
        tls->setSslConfiguration(serverConfig);
        PageServer server(tls);
        server.body = "3\n";
        const QUrl url(QStringLiteral("https://127.0.0.1:%1").arg(server.port()));

        // The default configuration does not trust the fixture certificate, so the check fails
        // without a message.
        QVERIFY(!runCheck(url));
        QCOMPARE(desk.calls.size(), 0);

        const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = saved;
        trusting.addCaCertificate(cert);
        QSslConfiguration::setDefaultConfiguration(trusting);
        desk.expect(ScriptedDesktop::Message);
        const bool shown = runCheck(url);
        // Restored before QVERIFY, which returns on failure, so later tests keep the saved
        // configuration.
        QSslConfiguration::setDefaultConfiguration(saved);
        QVERIFY(shown);
    }

    void versionValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("value");
        QTest::newRow("2.75") << "2.75" << qint64(275);
        QTest::newRow("2.76") << "2.76" << qint64(276);
        QTest::newRow("2.751") << "2.751" << qint64(275);
        QTest::newRow("3") << "3" << qint64(300);
        // Text without a leading number is worth 0, so it gives no notice against 2.75.
        QTest::newRow("not a number") << "<html>" << qint64(0);
    }
    void versionValue()
    {
        QFETCH(QString, text);
        QFETCH(qint64, value);
        QCOMPARE(VersionCheck::versionValue(text), value);
    }
};

VELLOX_TEST(TestVersionCheck)
#include "test_version_check.moc"

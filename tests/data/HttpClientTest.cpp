#include <gtest/gtest.h>

#include <QList>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "ClosedPort.h"
#include "PortNotingServer.h"
#include "data/HttpClient.h"

namespace {

using namespace std::chrono_literals;
using Failure = HttpResult::Failure;

// A server that answers every request with its path and body after the delay it is given.
struct EchoServer {
    std::atomic<int> delay{0};  // milliseconds
    PortNotingServer server{[this](const HttpRequest& request) {
        std::this_thread::sleep_for(std::chrono::milliseconds(delay.load()));
        return HttpReply{200, QByteArray::fromStdString(request.target + request.body), {}};
    }};
};

TEST(HttpClientTest, RequestsOfOneClientShareAConnectionUnlessKeepAliveIsOff) {
    EchoServer echo;
    ASSERT_EQ(echo.server.Started(), QString());
    HttpClient client(HttpEndpoint::Plain("127.0.0.1", echo.server.Port()));
    for (int i = 0; i < 2; ++i) {
        const HttpResult result = client.Post("/a", "[1]");
        ASSERT_TRUE(result) << result.why;
        EXPECT_EQ(result.status, 200);
        EXPECT_EQ(result.body, "/a[1]");
    }
    client.SetKeepAlive(false);
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(client.Post("/b", "[2]"));
    const QList<int> ports = echo.server.Ports();
    ASSERT_EQ(ports.size(), 4);
    EXPECT_EQ(ports[0], ports[1]);
    EXPECT_NE(ports[2], ports[3]);
}

// What each failure is reported as: the remote object tells the person of congestion for the
// time-outs and of a missing service otherwise.
TEST(HttpClientTest, AFailedExchangeSaysWhatFailed) {
    EchoServer echo;
    ASSERT_EQ(echo.server.Started(), QString());
    echo.delay = 500;
    HttpClient client(HttpEndpoint::Plain("127.0.0.1", echo.server.Port()), {.read = 100ms});
    const HttpResult late = client.Post("/late", "[]");
    EXPECT_FALSE(late);
    EXPECT_EQ(late.failure, Failure::ReadTimeout) << late.why;

    // The next request starts on a new connection, not behind the late answer.
    echo.delay = 0;
    std::this_thread::sleep_for(500ms);
    const HttpResult answered = client.Send("PUT", "/after", "[]", "application/json");
    ASSERT_TRUE(answered) << answered.why;
    EXPECT_EQ(answered.body, "/after[]");

    const ClosedPort gone;
    ASSERT_FALSE(gone.Address().isEmpty());
    HttpClient refused(HttpEndpoint::Plain("127.0.0.1", gone.Port().toInt()));
    const HttpResult none = refused.Post("/none", "[]");
    EXPECT_FALSE(none);
    EXPECT_EQ(none.failure, Failure::Connect) << none.why;
    EXPECT_FALSE(none.why.empty());
}

// Over TLS too: what the server sends after the handshake (TLS 1.3 session tickets) must not make
// the kept connection look closed, which would cost a handshake per call.
TEST(HttpClientTest, ATlsConnectionIsKeptToo) {
    QTemporaryDir tls;
    const QString certificate = tls.filePath(QStringLiteral("cert.pem"));
    const QString key = tls.filePath(QStringLiteral("key.pem"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("openssl"),
                                {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                                 "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                                 "-keyout", key, "-out", certificate}),
              0);
    HttpServer::Options options = HttpServer::Options::Loopback();
    options.certificatePath = certificate.toStdString();
    options.privateKeyPath = key.toStdString();
    std::mutex mutex;
    QList<int> ports;
    HttpServer server(options, [&](const HttpRequest& request) {
        const std::lock_guard lock(mutex);
        ports.append(request.remotePort);
        return HttpReply{200, QByteArrayLiteral("{}"), {}};
    });
    ASSERT_EQ(server.Start(), QString());
    const QByteArray trusted = qgetenv("SSL_CERT_FILE");
    qputenv("SSL_CERT_FILE", certificate.toLocal8Bit());
    HttpClient client({true, "127.0.0.1", server.Port(), {}, {}});
    for (int i = 0; i < 3; ++i) {
        const HttpResult result = client.Post("/t", "[]");
        EXPECT_TRUE(result) << result.why;
    }
    if (trusted.isNull())
        qunsetenv("SSL_CERT_FILE");
    else
        qputenv("SSL_CERT_FILE", trusted);
    const std::lock_guard lock(mutex);
    ASSERT_EQ(ports.size(), 3);
    EXPECT_EQ(ports.count(ports.first()), 3);
}

}  // namespace

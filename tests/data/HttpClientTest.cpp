#include <gtest/gtest.h>

#include <QList>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "ClosedPort.h"
#include "HttpServer.h"
#include "data/HttpClient.h"

namespace {

using namespace std::chrono_literals;
using Failure = HttpResult::Failure;

// A server that answers every request with its path and body after the delay it is given,
// noting the client port of each request.
class EchoServer {
  public:
    EchoServer()
        : server_(HttpServer::Options::Loopback(), [this](const HttpRequest& request) {
              std::this_thread::sleep_for(std::chrono::milliseconds(delay.load()));
              const std::lock_guard lock(mutex_);
              ports_.append(request.remotePort);
              return HttpReply{200, QByteArray::fromStdString(request.target + request.body), {}};
          }) {
        started_ = server_.Start();
    }

    std::atomic<int> delay{0};  // milliseconds

    bool Started() const { return started_.isEmpty(); }
    int Port() const { return server_.Port(); }
    QList<int> Ports() {
        const std::lock_guard lock(mutex_);
        return ports_;
    }

  private:
    std::mutex mutex_;
    QList<int> ports_;
    HttpServer server_;
    QString started_;
};

TEST(HttpClientTest, RequestsOfOneClientShareAConnectionUnlessKeepAliveIsOff) {
    EchoServer server;
    ASSERT_TRUE(server.Started());
    HttpClient client(HttpEndpoint::Plain("127.0.0.1", server.Port()));
    for (int i = 0; i < 2; ++i) {
        const HttpResult result = client.Post("/a", "[1]");
        ASSERT_TRUE(result) << result.why;
        EXPECT_EQ(result.status, 200);
        EXPECT_EQ(result.body, "/a[1]");
    }
    client.SetKeepAlive(false);
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(client.Post("/b", "[2]"));
    const QList<int> ports = server.Ports();
    ASSERT_EQ(ports.size(), 4);
    EXPECT_EQ(ports[0], ports[1]);
    EXPECT_NE(ports[2], ports[3]);
}

// What each failure is reported as: the remote object tells the person of congestion for the
// time-outs and of a missing service otherwise.
TEST(HttpClientTest, AFailedExchangeSaysWhatFailed) {
    EchoServer server;
    ASSERT_TRUE(server.Started());
    server.delay = 500;
    HttpClient client(HttpEndpoint::Plain("127.0.0.1", server.Port()), {.read = 100ms});
    const HttpResult late = client.Post("/late", "[]");
    EXPECT_FALSE(late);
    EXPECT_EQ(late.failure, Failure::ReadTimeout) << late.why;

    // The next request starts on a new connection, not behind the late answer.
    server.delay = 0;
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

}  // namespace

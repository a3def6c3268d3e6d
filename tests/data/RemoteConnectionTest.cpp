#include <gtest/gtest.h>

#include <QList>
#include <QUrl>
#include <mutex>

#include "HttpServer.h"
#include "data/RemoteObject.h"
#include "data/RemoteWire.h"

namespace {

// A stand-in service that answers every statement as run and notes the client port of each
// call: calls over one connection share a port.
class PortNotingServer {
  public:
    explicit PortNotingServer(int port = 0)
        : server_(HttpServer::Options::Loopback(port), [this](const HttpRequest& request) {
              std::lock_guard lock(mutex_);
              ports_.append(request.remotePort);
              return HttpReply{200, RemoteWire::EncodeFlag(true), {}};
          }) {
        started_ = server_.Start();
    }

    QString Started() const { return started_; }
    QString Address() const { return QStringLiteral("http://127.0.0.1:%1/").arg(server_.Port()); }
    QList<int> Ports() {
        std::lock_guard lock(mutex_);
        return ports_;
    }

  private:
    std::mutex mutex_;
    QList<int> ports_;
    HttpServer server_;
    QString started_;
};

bool Call(DataSpace& dataSpace, const QString& address) {
    return dataSpace.CreateObject(RemoteWire::ProgramId, address)
        ->proc_data({QStringLiteral("0000000000delete from TCM00")});
}

TEST(RemoteConnectionTest, CallsOfOneDataSpaceShareOneConnection) {
    PortNotingServer server;
    ASSERT_EQ(server.Started(), QString());
    DataSpace dataSpace;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Call(dataSpace, server.Address()));
    const QList<int> ports = server.Ports();
    ASSERT_EQ(ports.size(), 3);
    EXPECT_EQ(ports.count(ports.first()), 3);
}

TEST(RemoteConnectionTest, AConnectionTheServerClosedIsMadeAgain) {
    DataSpace dataSpace;
    QString address;
    {
        PortNotingServer first;
        ASSERT_EQ(first.Started(), QString());
        address = first.Address();
        ASSERT_TRUE(Call(dataSpace, address));
    }
    // The same port again, as a restarted service would take it.
    PortNotingServer second(QUrl(address).port());
    ASSERT_EQ(second.Started(), QString());
    EXPECT_TRUE(Call(dataSpace, address));
    EXPECT_EQ(second.Ports().size(), 1);
}

}  // namespace

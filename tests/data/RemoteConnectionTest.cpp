#include <gtest/gtest.h>
#include <httplib.h>

#include <QList>
#include <QUrl>
#include <mutex>
#include <thread>

#include "data/RemoteObject.h"
#include "data/RemoteWire.h"

namespace {

// A stand-in service that answers every statement as run and notes the client port of each
// call: calls over one connection share a port.
class PortNotingServer {
  public:
    PortNotingServer() {
        server_.Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            ports_.append(request.remote_port);
            response.set_content(R"({"result": true})", RemoteWire::ContentType);
        });
        server_.set_keep_alive_timeout(1);  // stopping waits for open connections this long
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~PortNotingServer() { Stop(); }

    void Stop() {
        if (!thread_.joinable()) return;
        server_.stop();
        thread_.join();
    }

    QString Address() const { return QStringLiteral("http://127.0.0.1:%1/").arg(port_); }
    QList<int> Ports() {
        std::lock_guard lock(mutex_);
        return ports_;
    }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    QList<int> ports_;
};

bool Call(DataSpace& dataSpace, const QString& address) {
    return dataSpace.CreateObject(RemoteWire::ProgramId, address)
        ->proc_data({QStringLiteral("0000000000delete from TCM00")});
}

TEST(RemoteConnectionTest, CallsOfOneDataSpaceShareOneConnection) {
    PortNotingServer server;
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
        address = first.Address();
        ASSERT_TRUE(Call(dataSpace, address));
    }
    // The same port again, as a restarted service would take it.
    httplib::Server second;
    second.set_keep_alive_timeout(1);
    second.Post(".*", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"result": true})", RemoteWire::ContentType);
    });
    const int port = QUrl(address).port();
    ASSERT_TRUE(second.bind_to_port("127.0.0.1", port));
    std::thread serving([&] { second.listen_after_bind(); });
    const bool ran = Call(dataSpace, address);
    second.stop();
    serving.join();
    EXPECT_TRUE(ran);
}

}  // namespace

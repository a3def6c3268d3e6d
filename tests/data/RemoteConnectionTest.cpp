#include <gtest/gtest.h>

#include <QList>
#include <QUrl>

#include "PortNotingServer.h"
#include "data/RemoteObject.h"
#include "data/RemoteWire.h"

namespace {

// A stand-in service that answers every statement as run.
HttpReply Ran(const HttpRequest&) {
    return {200, RemoteWire::EncodeFlag(true), {}};
}

bool Call(DataSpace& dataSpace, const QString& address) {
    return dataSpace.CreateObject(RemoteWire::ProgramId, address)
        ->proc_data({QStringLiteral("0000000000delete from TCM00")});
}

TEST(RemoteConnectionTest, CallsOfOneDataSpaceShareOneConnection) {
    PortNotingServer server(Ran);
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
        PortNotingServer first(Ran);
        ASSERT_EQ(first.Started(), QString());
        address = first.Address();
        ASSERT_TRUE(Call(dataSpace, address));
    }
    // The same port again, as a restarted service would take it.
    PortNotingServer second(Ran, QUrl(address).port());
    ASSERT_EQ(second.Started(), QString());
    EXPECT_TRUE(Call(dataSpace, address));
    EXPECT_EQ(second.Ports().size(), 1);
}

}  // namespace

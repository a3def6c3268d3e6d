/*
 * Checks that one client cannot use up the service by sending too much, sending too slowly or
 * reading too late. Each test starts a service on loopback with two workers and one second per
 * request, then talks to it mostly over raw connections, which can send what a proper HTTP client
 * would not. Several tests finish or continue with an ordinary signed call, whose 200 shows that a
 * worker is still free. The timing tests depend on those two settings: they use more clients than
 * workers and run longer than the request time.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <atomic>
#include <thread>

#include "RawConnection.h"
#include "RemoteService.h"
#include "TestDatabase.h"
#include "TestService.h"
#include "data/HttpClient.h"
#include "data/RemoteWire.h"
#include "data/StatementKey.h"

namespace {

using namespace std::chrono_literals;

// Ends after the Host line without the blank line that closes a header. Each test can add header
// lines of its own, and the trickling clients can keep the header open.
const std::string CallLine = "POST /QMV_v04.clsQMV_v04/Qry_Data HTTP/1.1\r\nHost: tf\r\n";

class ConnectionBoundsTest : public testing::Test {
  protected:
    void SetUp() override {
        TF_REQUIRE_DATABASE(database);
        const QString keyPath = QDir(database.AppDir()).filePath(QStringLiteral("Enc.rpt"));
        ASSERT_TRUE(WriteKeyFile(keyPath, "bounds key\n"));
        key = LoadStatementKey(keyPath);
        ServiceSettings settings =
            LoopbackServiceSettings(database.ServiceText(), keyPath, database.AppDir());
        // Kept small so that three or more clients outnumber the workers and a slow request runs
        // out of time within the test.
        settings.workers = 2;
        settings.requestTime = 1s;
        service = std::make_unique<RemoteService>(settings);
        ASSERT_EQ(service->Start(), QString());
    }

    // An ordinary call on a connection of its own; its status, or -1 without an answer.
    int OrdinaryCall() const {
        // The read limit turns a call that finds no free worker into -1 after three seconds, where
        // it could otherwise stall the test.
        HttpClient client(HttpEndpoint::Plain("127.0.0.1", service->Port()),
                          {.read = std::chrono::seconds(3)});
        QString sql = QStringLiteral("select count(*) from TCM00");
        SignStatement(key, sql);
        const auto result =
            client.Post("/QMV_v04.clsQMV_v04/Qry_Data",
                        RemoteWire::EncodeArguments({sql}).toStdString(), RemoteWire::ContentType);
        return result ? result.status : -1;
    }

    TestDatabase database{Backend{QStringLiteral("sqlite")}};
    StatementKey key;
    // Declared last and so destroyed first: the service is gone before the database it works on.
    std::unique_ptr<RemoteService> service;
};

// Without a line break in the response, find gives npos and the whole text is returned.
std::string StatusLine(const std::string& response) {
    return response.substr(0, response.find("\r\n"));
}

TEST_F(ConnectionBoundsTest, ChunkedBodyIsCutOffAtTheLimit) {
    RawConnection connection(service->Port());
    ASSERT_TRUE(connection.Connected());
    connection.Send(CallLine +
                    "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n");
    // Chunk sizes are written in hexadecimal, so "10000" announces the 0x10000 (65536) spaces that
    // follow.
    const std::string chunk = "10000\r\n" + std::string(0x10000, ' ') + "\r\n";
    // Twice the limit, in chunks; the service stops reading at the limit.
    for (std::size_t sent = 0; sent < 2 * RemoteService::MaxBodyBytes && connection.Send(chunk);)
        sent += 0x10000;
    // The refusal must still be readable although the service stopped taking the body partway.
    const std::string response = connection.Receive(2s);
    EXPECT_EQ(StatusLine(response), "HTTP/1.1 413 Payload Too Large") << response.substr(0, 200);
    EXPECT_NE(response.find("\"number\":413"), std::string::npos);
}

// The status is the three digits alone. Not every case is refused for its size: SmallTrailer
// expects 403, which shows that a short trailer passes the size check and the call is then judged
// by its content.
struct OversizeCase {
    const char* name;
    std::string request;  // sent in one write
    const char* status;
};

// Builds a complete request whose body is just "[]", so any excess lies in the framing. An
// extension follows the chunk size after a semicolon. A trailer must bring its own line end,
// because the last "\r\n" here is the blank line that ends the message.
std::string Chunked(const std::string& extension, const std::string& trailer) {
    return CallLine + "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n" +
           (extension.empty() ? "2" : "2;" + extension) + "\r\n[]\r\n0\r\n" + trailer + "\r\n";
}

// Every byte of a request counts, in whatever part it comes and however it is written.
TEST_F(ConnectionBoundsTest, OversizedPartsOfARequestAreRefused) {
    const std::string large(128 * 1024, 'a');
    const OversizeCase cases[] = {
        {"HeaderInOneWrite", CallLine + "X-Long: " + large + "\r\n\r\n", "431"},
        {"HeaderJustOverTheLimit", CallLine + "X-Long: " + std::string(16 * 1024, 'a') + "\r\n\r\n",
         "431"},
        {"ChunkExtension", Chunked("ext=" + large, ""), "413"},
        {"Trailer", Chunked("", "X-Trailer: " + large + "\r\n"), "413"},
        {"SmallTrailer", Chunked("", "X-Trailer: a\r\n"), "403"},
    };
    for (const OversizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        RawConnection connection(service->Port());
        ASSERT_TRUE(connection.Connected());
        connection.Send(c.request);
        const std::string response = connection.Receive(2s);
        // "HTTP/1.1 " takes nine characters, so the status code is the three that follow.
        EXPECT_EQ(StatusLine(response).substr(9, 3), c.status) << response.substr(0, 200);
    }
    // The refused requests must leave the service able to answer others.
    EXPECT_EQ(OrdinaryCall(), 200);
}

TEST_F(ConnectionBoundsTest, CompressedBodyIsRefused) {
    RawConnection connection(service->Port());
    // Only the first two bytes look like gzip; the rest is plain text. The expected 415 therefore
    // goes with the declared encoding and needs no body that can be unpacked.
    const std::string body = "\x1f\x8b compressed, or so it says";
    connection.Send(CallLine + "Content-Type: application/json\r\nContent-Encoding: gzip\r\n" +
                    "Connection: close\r\n" + "Content-Length: " + std::to_string(body.size()) +
                    "\r\n\r\n" + body);
    const std::string response = connection.Receive(2s);
    EXPECT_EQ(StatusLine(response), "HTTP/1.1 415 Unsupported Media Type") << response;
}

// Six trickling and six idle connections stand against two workers. After 300 ms the tricklers are
// still within their second, so the ordinary call competes with all of them.
TEST_F(ConnectionBoundsTest, SlowAndIdleConnectionsHoldNoWorker) {
    // More trickling clients than workers, each sending a header line every 100 ms, and idle
    // keep-alive connections that made one call each.
    std::atomic<int> cutOff{0};
    std::vector<std::thread> tricklers;
    for (int i = 0; i < 6; ++i) {
        tricklers.emplace_back([&] {
            RawConnection connection(service->Port());
            bool open = connection.Send(CallLine);
            for (int line = 0; open && line < 50; ++line) {  // 5 s, longer than allowed
                std::this_thread::sleep_for(100ms);
                open = connection.Send("X-Slow: " + std::to_string(line) + "\r\n");
                if (open) connection.Receive(0ms);
                open = open && !connection.ClosedByService();
            }
            if (!open) ++cutOff;
        });
    }
    // The clients stay in this vector until the test ends, which keeps their connections open.
    // Their calls carry no statement, and the answers do not matter here.
    std::vector<std::unique_ptr<HttpClient>> idle;
    for (int i = 0; i < 6; ++i) {
        idle.push_back(
            std::make_unique<HttpClient>(HttpEndpoint::Plain("127.0.0.1", service->Port())));
        idle.back()->Post("/QMV_v04.clsQMV_v04/Qry_Data", "[]", RemoteWire::ContentType);
    }
    std::this_thread::sleep_for(300ms);
    // A check that returned from the test here would destroy threads not yet joined, which ends
    // the process, so this one only records a failure.
    EXPECT_EQ(OrdinaryCall(), 200);
    for (auto& trickler : tricklers) trickler.join();
    // A request has a second to arrive whole: every trickler was cut off.
    EXPECT_EQ(cutOff, 6);
}

// Answers larger than the connection's buffers, to more clients than workers that do not read
// yet: no worker waits on them, and each answer arrives whole once read.
TEST_F(ConnectionBoundsTest, AnswersReadLateHoldNoWorker) {
    constexpr int Rows = 6000;  // 6 MB, beyond the largest send buffer of the system
    // arg fills the lowest-numbered place first, so Rows goes to %1 and the 1000 zeros to %2,
    // although %2 stands first in the text. The recursion counts n from 1 to 6000, giving one row
    // each.
    QString sql = QStringLiteral(
                      "select n, '%2' from (with recursive r(n) as (select 1 "
                      "union all select n + 1 from r where n < %1) select n from r)")
                      .arg(Rows)
                      .arg(QString(1000, u'0'));
    SignStatement(key, sql);
    const std::string body = RemoteWire::EncodeArguments({sql}).toStdString();
    std::vector<std::unique_ptr<RawConnection>> readers;
    // Three requests against two workers: if writing an answer held a worker until the client read
    // it, the ordinary call below would find none free.
    for (int i = 0; i < 3; ++i) {
        readers.push_back(std::make_unique<RawConnection>(service->Port(), 64 * 1024));
        readers.back()->Send(CallLine + "Content-Type: application/json\r\nContent-Length: " +
                             std::to_string(body.size()) + "\r\n\r\n" + body);
    }
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(OrdinaryCall(), 200);
    // Read at once: an answer must be taken within the request time.
    std::vector<std::string> responses(readers.size());
    // Each thread writes to its own element of a vector that already has its full size, so no lock
    // is needed. Reading one after another could leave the later answers waiting beyond the
    // request time.
    std::vector<std::thread> reading;
    for (std::size_t i = 0; i < readers.size(); ++i)
        reading.emplace_back([&, i] { responses[i] = readers[i]->ReceiveResponse(30s); });
    for (auto& thread : reading) thread.join();
    for (const std::string& response : responses) {
        ASSERT_EQ(StatusLine(response), "HTTP/1.1 200 OK") << response.substr(0, 200);
        // Skips the four characters of the blank line that ends the header.
        const std::size_t start = response.find("\r\n\r\n") + 4;
        const RemoteWire::Answer answer =
            RemoteWire::DecodeResultSet(QByteArray::fromStdString(response.substr(start)));
        EXPECT_EQ(answer.rows.size(), Rows);
    }
}

// The kernel caps a listen backlog at somaxconn, so the two numbers agree only if the service asks
// for at least that much. -H leaves out the heading, which makes the first field the socket's
// state and the third its Send-Q.
TEST_F(ConnectionBoundsTest, ListensWithTheSystemsBacklog) {
    QProcess ss;
    ss.start(QStringLiteral("ss"), {"-ltnH", QStringLiteral("sport = :%1").arg(service->Port())});
    if (!ss.waitForFinished(5000) || ss.exitCode() != 0) GTEST_SKIP() << "ss (iproute2) is missing";
    // State Recv-Q Send-Q ...: a listening socket's Send-Q is its backlog.
    const QStringList columns =
        QString::fromUtf8(ss.readAllStandardOutput()).split(u' ', Qt::SkipEmptyParts);
    ASSERT_GE(columns.size(), 3);
    QFile somaxconn(QStringLiteral("/proc/sys/net/core/somaxconn"));
    ASSERT_TRUE(somaxconn.open(QIODevice::ReadOnly));
    EXPECT_EQ(columns.at(2).toInt(), somaxconn.readAll().trimmed().toInt());
}

}  // namespace

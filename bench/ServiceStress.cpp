// The remote service under hostile load, as its figures are held: many concurrent callers with
// new and kept-alive connections, slow clients holding connections open, hostile bodies,
// queries asking for more of SQLite's heap than its limit, and SIGTERM during a runaway
// statement. Starts the TF-service program on a fresh SQLite demo
// database; not part of the tests. Run it from a Release build:
//   build-release/EXEFILE/tf_service_stress
// Ends with status 1 when a figure misses its goal.

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "DemoData.h"
#include "DemoSchema.h"
#include "HeapHungryQuery.h"
#include "RawConnection.h"
#include "data/DirectGateway.h"
#include "data/HttpClient.h"
#include "data/RemoteWire.h"
#include "data/StatementKey.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Where the signed statements are posted. The requests written out by hand below spell their path
// themselves.
const char* const CallPath = "/QMV_v04.clsQMV_v04/Qry_Data";

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// One line of the result table. The goal itself still counts as met, so 0 failed calls meet a goal
// of 0.
struct Figure {
    QString name;
    double value;
    QString unit;
    double goal;
    bool atMost;  // the goal is an upper bound
    bool Met() const { return atMost ? value <= goal : value >= goal; }
};

// Holds the fresh database, the key and the program's path, and has one method for each thing
// measured. SetUp comes first, then StartService, whose port the measuring methods need.
// StopDuringRunaway ends the service, so nothing can be measured after it. The temporary folder
// with the database and key lives as long as this object.
class Stress {
  public:
    explicit Stress(const QString& program) : program_(program) {}

    // Answers false when the key file cannot be written.
    bool SetUp() {
        appDir_ = dir_.filePath(QStringLiteral("EXEFILE")) + u'/';
        QDir().mkpath(appDir_);
        databaseText_ = QStringLiteral("Provider=SQLite;Data Source=") + dir_.filePath("stress.db");
        CreateSqliteFile(databaseText_, appDir_);
        {
            // The block closes this connection before the service opens the same file. One
            // transaction around it all spares SQLite a commit to disk for each statement.
            DirectGateway db(databaseText_, appDir_);
            db.BeginTransaction();
            CreateDemoSchema(db, false);
            WriteDemoData(db, QDate::currentDate());
            db.CommitTransaction();
        }
        keyPath_ = dir_.filePath(QStringLiteral("Enc.rpt"));
        QFile key(keyPath_);
        if (!key.open(QIODevice::WriteOnly) || key.write("stress key\n") <= 0) return false;
        // Closed first, so that the buffered bytes are in the file when it is read back.
        key.close();
        key_ = LoadStatementKey(keyPath_);
        return true;
    }

    // Starts the program; its port, or 0.
    int StartService(QProcess& service) const {
        // Merged, so the address is found whichever of the two streams it is written to.
        service.setProcessChannelMode(QProcess::MergedChannels);
        // The widest setting: the hostile statements reach the engine, as from another program
        // of a mixed installation.
        service.start(program_, {"--port", "0", "--database", databaseText_, "--key-file", keyPath_,
                                 "--workers", "14", "--statements", "any-dml"});
        QString log;
        const QRegularExpression serving(QStringLiteral("serving http://127\\.0\\.0\\.1:(\\d+)"));
        QRegularExpressionMatch match;
        // The line may arrive in pieces, so the output is collected and searched again after each
        // one. The loop gives up when 10 s pass without output or the program ends. The port must
        // be read from the log because the program is started with port 0.
        while (!(match = serving.match(log)).hasMatch() && service.waitForReadyRead(10000))
            log += QString::fromUtf8(service.readAll());
        return match.hasMatch() ? match.captured(1).toInt() : 0;
    }

    // Signing changes the text in place, hence the copy. The signed text is the call's single
    // argument.
    std::string Body(const QString& sql) const {
        QString text = sql;
        SignStatement(key_, text);
        return RemoteWire::EncodeArguments({text}).toStdString();
    }

    // Clients × calls each, new connections or kept alive: calls that did not answer 200.
    long Calls(int port, int clients, int calls, bool keepAlive) const {
        // Signed once and only read by the threads, so the clients' time goes into calls and not
        // into signing.
        const std::string body = Body(QStringLiteral("select SYS_ID, SYS_NAME from TCM00"));
        std::atomic<long> failed{0};
        std::vector<std::thread> threads;
        for (int c = 0; c < clients; ++c)
            threads.emplace_back([&] {
                // One client for each thread; with keep-alive its calls can share a connection,
                // without it each call needs a new one.
                HttpClient client(HttpEndpoint::Plain("127.0.0.1", port));
                client.SetKeepAlive(keepAlive);
                for (int i = 0; i < calls; ++i) {
                    // No answer at all counts as failed, just as a status other than 200 does.
                    const auto result = client.Post(CallPath, body, RemoteWire::ContentType);
                    if (!result || result.status != 200) ++failed;
                }
            });
        for (auto& thread : threads) thread.join();
        return failed;
    }

    // The slowest ordinary call while `slow` clients trickle a header line every 3 s.
    double OrdinaryBesideSlow(int port, int slow) const {
        std::atomic<bool> done{false};
        std::vector<std::thread> tricklers;
        for (int i = 0; i < slow; ++i)
            tricklers.emplace_back([&] {
                RawConnection raw(port);
                // No empty line follows, so the headers never end and the server has to go on
                // waiting for the request.
                raw.Send("POST /QMV_v04.clsQMV_v04/Qry_Data HTTP/1.1\r\nHost: tf\r\n");
                for (int line = 0; !done; ++line) {
                    // 30 waits of 100 ms make the 3 s between two lines. Looking at `done` after
                    // each one lets the joins below finish within about 100 ms.
                    for (int tick = 0; tick < 30 && !done; ++tick)
                        std::this_thread::sleep_for(100ms);
                    // A failed send means the connection is gone; this slow client then ends and
                    // is not replaced.
                    if (!raw.Send("X-Slow: " + std::to_string(line) + "\r\n")) return;
                }
            });
        // Lets the slow clients connect and send their first lines before the measuring starts.
        std::this_thread::sleep_for(500ms);
        const std::string body = Body(QStringLiteral("select count(*) from TCM00"));
        double slowest = 0;
        for (int i = 0; i < 20; ++i) {
            // A new client for each call, so that each has to get a connection of its own beside
            // the slow ones.
            HttpClient client(HttpEndpoint::Plain("127.0.0.1", port),
                              {.read = std::chrono::seconds(10)});
            const auto start = Clock::now();
            const auto result = client.Post(CallPath, body, RemoteWire::ContentType);
            // A call that failed counts as 99 s, far beyond the goal, so that a quick refusal
            // cannot pass for a quick answer.
            const double took = result && result.status == 200 ? Seconds(Clock::now() - start) : 99;
            slowest = std::max(slowest, took);
            std::this_thread::sleep_for(200ms);
        }
        done = true;
        for (auto& thread : tricklers) thread.join();
        return slowest;
    }

    // Sends every hostile body of the issue; the largest resident size seen meanwhile, in MB.
    double ResidentThroughHostileBodies(int port, qint64 pid) const {
        return LargestResidentWhile(pid, [&] { SendHostileBodies(port); });
    }
    // Each block has a connection of its own, so one that the server closes does not spoil the
    // next. The answers are not looked at: what counts is the memory seen by the watcher
    // meanwhile, and the short receives keep the connection open while the server deals with what
    // it was sent.
    void SendHostileBodies(int port) const {
        {  // 1 GiB chunked
            RawConnection raw(port);
            raw.Send(
                "POST /QMV_v04.clsQMV_v04/proc_data HTTP/1.1\r\nHost: tf\r\n"
                "Transfer-Encoding: chunked\r\n\r\n");
            // Chunk sizes are written in hexadecimal: 100000 is 1,048,576 bytes, so 1024 chunks
            // make 1 GiB. The loop ends early once the server no longer takes the data.
            const std::string chunk = "100000\r\n" + std::string(0x100000, ' ') + "\r\n";
            for (int i = 0; i < 1024 && raw.Send(chunk); ++i) {
            }
            raw.Receive(1s);
        }
        {  // gzip that would inflate a thousandfold
            RawConnection raw(port);
            const std::string body(1000 * 1000, '\0');
            raw.Send(
                "POST /QMV_v04.clsQMV_v04/proc_data HTTP/1.1\r\nHost: tf\r\n"
                "Content-Encoding: gzip\r\nContent-Length: " +
                std::to_string(body.size()) + "\r\n\r\n" + body);
            raw.Receive(1s);
        }
        {  // a trailer of 512 MiB after a small chunked body
            RawConnection raw(port);
            // The chunk of 2 bytes and the closing chunk of 0 make a complete body; what follows
            // is a trailer line that never ends, sent in slices of 1 MiB.
            raw.Send(
                "POST /QMV_v04.clsQMV_v04/proc_data HTTP/1.1\r\nHost: tf\r\n"
                "Transfer-Encoding: chunked\r\n\r\n2\r\n[]\r\n0\r\nX-Trailer: ");
            const std::string slice(0x100000, 'a');
            for (int i = 0; i < 512 && raw.Send(slice); ++i) {
            }
            raw.Receive(1s);
        }
        {  // headers of 128 KiB in one write
            RawConnection raw(port);
            raw.Send("POST /QMV_v04.clsQMV_v04/proc_data HTTP/1.1\r\nHost: tf\r\nX-Long: " +
                     std::string(128 * 1024, 'a') + "\r\n\r\n");
            raw.Receive(1s);
        }
        {  // escapes nested 30,000 deep
            HttpClient client(HttpEndpoint::Plain("127.0.0.1", port));
            // 30,000 openings without a single closing brace, 90,000 characters in all. Signed
            // like an ordinary statement, since it is the text that is tried here and not the
            // signature.
            client.Post(CallPath,
                        Body(QStringLiteral("select ") + QStringLiteral("{fn").repeated(30000)),
                        RemoteWire::ContentType);
        }
    }

    // Resident size in MB once a query far beyond the answer bound has been refused.
    double ResidentAfterHugeAnswer(int port, qint64 pid) const {
        HttpClient client(HttpEndpoint::Plain("127.0.0.1", port),
                          {.read = std::chrono::seconds(120)});
        // Without a join condition the rows multiply: 10,000 lines would give 100 million rows.
        // The size is read after the call has returned, so it shows what the service still holds
        // and not its peak.
        client.Post(CallPath, Body(QStringLiteral("select a.*, b.* from TFT08 a, TFT08 b")),
                    RemoteWire::ContentType);
        return static_cast<double>(ResidentKilobytes(pid)) / 1024.0;
    }

    // Seconds until a value doubling towards 4 GiB in one statement is answered; the largest
    // resident size meanwhile, in MB.
    std::pair<double, double> DoublingValue(int port, qint64 pid) const {
        double took = 0;
        const double largest = LargestResidentWhile(pid, [&] {
            HttpClient client(HttpEndpoint::Plain("127.0.0.1", port),
                              {.read = std::chrono::seconds(120)});
            const auto start = Clock::now();
            // The value has 4 characters in row 1 and doubles with each row: 2 GiB in row 30 and 4
            // GiB in row 31, the last that n < 31 allows. The time ends with any answer, an error
            // included.
            client.Post(
                CallPath,
                Body(QStringLiteral("select count(*) from (with recursive r(n, s) as (select "
                                    "1, 'abcd' union all select n + 1, s || s from r where "
                                    "n < 31) select n from r)")),
                RemoteWire::ContentType);
            took = Seconds(Clock::now() - start);
        });
        return {took, largest};
    }

    // `clients` queries at once, each holding 64 MiB of SQLite's heap: the largest resident
    // size meanwhile, in MB, and how many of them were answered at all (with rows or an error).
    std::pair<double, long> HeapHungryAtOnce(int port, qint64 pid, int clients) const {
        const std::string body = Body(HeapHungryQuery(127));
        // Counts a reply of any status; only a call that got none, through a timeout or a lost
        // connection, is left out.
        std::atomic<long> answered{0};
        const double largest = LargestResidentWhile(pid, [&] {
            std::vector<std::thread> threads;
            for (int c = 0; c < clients; ++c)
                threads.emplace_back([&] {
                    HttpClient client(HttpEndpoint::Plain("127.0.0.1", port),
                                      {.read = std::chrono::seconds(60)});
                    if (client.Post(CallPath, body, RemoteWire::ContentType)) ++answered;
                });
            for (auto& thread : threads) thread.join();
        });
        return {largest, answered};
    }

    // Seconds from SIGTERM to the end of the program while a runaway statement runs.
    double StopDuringRunaway(QProcess& service, int port) const {
        // The recursion has no end condition, so the statement never finishes by itself. It needs
        // a thread of its own because the call blocks until it is answered or the connection ends.
        std::thread caller([&] {
            HttpClient client(HttpEndpoint::Plain("127.0.0.1", port),
                              {.read = std::chrono::seconds(60)});
            client.Post(CallPath,
                        Body(QStringLiteral("select count(*) from (with recursive r(n) as (select "
                                            "1 union all select n + 1 from r) select n from r) t")),
                        RemoteWire::ContentType);
        });
        // Gives the statement time to be running when the signal comes.
        std::this_thread::sleep_for(500ms);
        const auto start = Clock::now();
        service.terminate();
        const bool ended = service.waitForFinished(30000);
        // A program still running after 30 s counts as 99 s, which misses the goal, and is then
        // killed.
        const double took = ended ? Seconds(Clock::now() - start) : 99;
        if (!ended) service.kill();
        // Joined last: the end of the program closes the connection and so lets the blocked call
        // return.
        caller.join();
        return took;
    }

    // Runs `work`; the largest resident size of the process meanwhile, in MB.
    template <typename Work>
    static double LargestResidentWhile(qint64 pid, Work work) {
        // Looks every 20 ms, so a shorter peak can go unseen. Only the watcher writes `largest`,
        // which is why a plain load and store is enough; it is read after the join.
        std::atomic<bool> done{false};
        std::atomic<long> largest{0};
        std::thread watcher([&] {
            while (!done) {
                largest = std::max<long>(largest, ResidentKilobytes(pid));
                std::this_thread::sleep_for(20ms);
            }
        });
        work();
        done = true;
        watcher.join();
        return static_cast<double>(largest) / 1024.0;
    }

    // Linux gives the figure in kB in a line such as "VmRSS: 51200 kB", which is 50 MB for the
    // callers. The answer is 0 when the file cannot be opened or has no such line.
    static long ResidentKilobytes(qint64 pid) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly)) return 0;
        const QString text = QString::fromUtf8(status.readAll());
        const QRegularExpression rss(QStringLiteral("VmRSS:\\s+(\\d+)"));
        return rss.match(text).captured(1).toLong();
    }

  private:
    QString program_;
    QTemporaryDir dir_;
    QString appDir_;
    QString databaseText_;
    QString keyPath_;
    StatementKey key_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Stress stress(QStringLiteral(TF_SERVICE_PROGRAM));
    // Status 2 means the measuring could not begin, as against 1 for a missed goal.
    if (!stress.SetUp()) return 2;
    // Declared after `stress` and so destroyed before it, while the folder with its database still
    // exists.
    QProcess service;
    const int port = stress.StartService(service);
    if (port == 0) return 2;

    QList<Figure> figures;
    std::printf("50 clients × 500 calls, new connections ...\n");
    // The measuring happens while the figure is being built, so the line printed before it tells
    // what is running.
    figures.append({QStringLiteral("failed calls, 50 × 500, new connections"),
                    double(stress.Calls(port, 50, 500, false)), QStringLiteral("calls"), 0, true});
    std::printf("50 clients × 500 calls, kept alive ...\n");
    figures.append({QStringLiteral("failed calls, 50 × 500, kept alive"),
                    double(stress.Calls(port, 50, 500, true)), QStringLiteral("calls"), 0, true});
    std::printf("14 slow clients ...\n");
    // As many slow clients as the service has workers: if each held one, no worker would be left
    // for the ordinary calls.
    figures.append({QStringLiteral("slowest ordinary call beside 14 slow clients"),
                    stress.OrdinaryBesideSlow(port, 14), QStringLiteral("s"), 1.0, true});
    std::printf("hostile bodies ...\n");
    figures.append({QStringLiteral("largest resident size through the hostile bodies"),
                    stress.ResidentThroughHostileBodies(port, service.processId()),
                    QStringLiteral("MB"), 100, true});
    figures.append({QStringLiteral("resident size after a refused huge answer"),
                    stress.ResidentAfterHugeAnswer(port, service.processId()), QStringLiteral("MB"),
                    100, true});
    // One run gives two figures, the time and the memory, which have goals of their own.
    const auto [doublingSeconds, doublingMegabytes] =
        stress.DoublingValue(port, service.processId());
    figures.append({QStringLiteral("a value doubling towards 4 GiB, until answered"),
                    doublingSeconds, QStringLiteral("s"), 1, true});
    figures.append({QStringLiteral("largest resident size meanwhile"), doublingMegabytes,
                    QStringLiteral("MB"), 100, true});
    std::printf("14 queries at once, each holding 64 MiB of SQLite's heap ...\n");
    // Together the 14 queries ask for 14 × 64 = 896 MiB, far more than the 320 MB goal, so they
    // cannot all be given what they ask for if it is to be met.
    const auto [heapMegabytes, heapAnswered] =
        stress.HeapHungryAtOnce(port, service.processId(), 14);
    figures.append({QStringLiteral("largest resident size, 14 × 64 MiB of SQLite heap asked"),
                    heapMegabytes, QStringLiteral("MB"), 320, true});
    figures.append({QStringLiteral("of them answered (rows or an error)"), double(heapAnswered),
                    QStringLiteral("calls"), 14, false});
    // 800 calls on kept-alive connections show whether the service still works normally after the
    // heap ran short.
    figures.append({QStringLiteral("failed ordinary calls after them, 8 × 100"),
                    double(stress.Calls(port, 8, 100, true)), QStringLiteral("calls"), 0, true});
    // Has to stay the last figure, as the service is gone afterwards.
    figures.append({QStringLiteral("SIGTERM during a runaway statement, until the end"),
                    stress.StopDuringRunaway(service, port), QStringLiteral("s"), 5, true});

    bool allMet = true;
    std::printf("\n| Figure | Measured | Goal |\n|---|---|---|\n");
    for (const Figure& f : figures) {
        std::printf("| %s | %.2f %s | %s %.0f %s |\n", qUtf8Printable(f.name), f.value,
                    qUtf8Printable(f.unit), f.atMost ? "≤" : "≥", f.goal,
                    f.Met() ? "met" : "MISSED");
        // Every figure is printed, also after a miss; the status only sums them up.
        allMet = allMet && f.Met();
    }
    return allMet ? 0 : 1;
}

/*
 * Exercises the HTTP statement service over loopback on SQLite test databases, first as a
 * RemoteService object inside the test process, then as the separate service program, and finally
 * its command-line parsing. A fixture prepares database, key file and service in that order; the
 * tests then sign SQL with the key from that file, post it as a JSON array of arguments and
 * examine status, body and log. Effects on the data are mostly read through a DirectGateway, past
 * the service, so that a refused call can be shown to have written nothing.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <atomic>
#include <thread>

#include <sqlite3.h>
#include <sys/resource.h>

#include "HeapHungryQuery.h"
#include "RawConnection.h"
#include "RemoteService.h"
#include "TestDatabase.h"
#include "TestService.h"
#include "data/DirectGateway.h"
#include "data/HttpClient.h"
#include "data/Queries.h"
#include "data/RemoteWire.h"
#include "text/Big5.h"

namespace {

// Must not turn up in the log of a refused call; InsertSecret carries it.
const QString Secret = QStringLiteral("SECRET-4711");
// Holds an ASCII and a Chinese marker, so the log check covers both kinds of text. Signed and sent
// unchanged it would add a row to TCM00.
const QString InsertSecret = QStringLiteral("insert into TCM00 values ('SECRET-4711', '機密')");
// Second line of the fixture's key file, and the second argument a call has to repeat to be
// accepted.
const QString Extra = QStringLiteral("TF-附加");
const QString KeyText = QStringLiteral("收費Key");

// The key the fixture's service checks against, for cases that sign their own text.
StatementKey TestKey() {
    // Has to use the same two texts as the key file written in SetUp. The request bodies of the
    // refusal cases are built by plain functions that cannot reach the fixture's own key.
    return MakeStatementKey(KeyText, Extra);
}

// Collects what the service logs; its worker threads write concurrently.
class LogCapture {
  public:
    // The list is static and outlives each capture, so the lines of an earlier one are dropped
    // before Collect starts to add new ones.
    LogCapture() {
        Lines().clear();
        previous_ = qInstallMessageHandler(&Collect);
    }
    ~LogCapture() { qInstallMessageHandler(previous_); }
    QString Text() const {
        // The service's workers may still be logging while the test reads.
        QMutexLocker lock(&Mutex());
        return Lines().join(u'\n');
    }

  private:
    // The mutex and the lines are static because a Qt message handler is a plain function pointer:
    // Collect gets no object it could store into.
    static QMutex& Mutex() {
        static QMutex mutex;
        return mutex;
    }
    static QStringList& Lines() {
        static QStringList lines;
        return lines;
    }
    // Runs on whichever thread logs. The message is not passed on to the previous handler, so it
    // does not reach the usual log output while a capture lives.
    static void Collect(QtMsgType, const QMessageLogContext&, const QString& message) {
        QMutexLocker lock(&Mutex());
        Lines().append(message);
    }
    QtMessageHandler previous_;
};

class RemoteServiceTest : public testing::Test {
  protected:
    void SetUp() override {
        TF_REQUIRE_DATABASE(database);
        const QString keyPath = QDir(database.AppDir()).filePath(QStringLiteral("service.key"));
        // The key file is Big5 with two CRLF-ended lines: the key, then the extra argument.
        ASSERT_TRUE(WriteKeyFile(keyPath, Big5::Encode(KeyText + QStringLiteral("\r\n") + Extra +
                                                       QStringLiteral("\r\n"))));
        key = LoadStatementKey(keyPath);
        service = std::make_unique<RemoteService>(
            LoopbackServiceSettings(database.ConnectionText(), keyPath, database.AppDir()));
        // Start() answers an error text, empty on success. The client comes after it because it is
        // built with the port the running service reports.
        ASSERT_EQ(service->Start(), QString());
        client = std::make_unique<HttpClient>(HttpEndpoint::Plain("127.0.0.1", service->Port()));
    }

    // Works on a copy, since SignStatement changes the text it is given.
    QString Signed(const QString& sql) const {
        QString text = sql;
        SignStatement(key, text);
        return text;
    }
    HttpResult Post(const std::string& path, const QByteArray& body) {
        return client->Post(path.c_str(), body.toStdString(), RemoteWire::ContentType);
    }
    HttpResult Call(const QString& operation, const QStringList& arguments) {
        return Post("/QMV_v04.clsQMV_v04/" + operation.toStdString(),
                    RemoteWire::EncodeArguments(arguments));
    }
    // Reads over a connection of its own, so it counts what is committed in the database and not
    // what the service claims.
    QString Count() {
        DirectGateway direct(database.ConnectionText(), database.AppDir());
        return QueryScalar(direct, QStringLiteral("select count(*) from TCM00"));
    }

    // Declared before the service and the client, so it is destroyed after them and the service
    // never outlives its database.
    TestDatabase database{Backend{QStringLiteral("sqlite")}};
    StatementKey key;
    std::unique_ptr<RemoteService> service;
    std::unique_ptr<HttpClient> client;
};

TEST_F(RemoteServiceTest, AnswersInTheDocumentedWireForm) {
    // The row has only SYS_ID; the query below relies on this to get a null for SYS_NAME.
    auto ran = Call("proc_data", {Signed("insert into TCM00 (SYS_ID) values ('TF')"), Extra});
    ASSERT_TRUE(ran);
    EXPECT_EQ(ran.status, 200);
    EXPECT_EQ(ran.body, R"({"result":true})");
    EXPECT_EQ(ran.contentType, "application/json; charset=utf-8");

    auto rows = Call("Qry_Data", {Signed("select SYS_ID, SYS_NAME, '收' from TCM00"), Extra});
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows.status, 200);
    // The third column has no alias and is named after its expression, quotes included. The
    // comparison is on exact text, so the Chinese character has to arrive as UTF-8 and not as a
    // JSON escape.
    EXPECT_EQ(
        QString::fromStdString(rows.body),
        QStringLiteral(R"({"fields":["SYS_ID","SYS_NAME","'收'"],"rows":[["TF",null,"收"]]})"));

    // The signature is right here, so the call gets as far as the database; an error from there is
    // a 500 and not a refusal.
    auto failed = Call("proc_data", {Signed("insert into NO_SUCH_TABLE values (1)"), Extra});
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed.status, 500);
    const QJsonObject error = QJsonDocument::fromJson(QByteArray::fromStdString(failed.body))
                                  .object()["error"]
                                  .toObject();
    // Checked for its type first, because toInt() would answer 0 for a text as well as for a
    // missing number.
    EXPECT_TRUE(error["number"].isDouble());
    EXPECT_NE(error["number"].toInt(), 0);
    EXPECT_TRUE(error["description"].toString().contains(QStringLiteral("NO_SUCH_TABLE")));
}

// One call the service has to turn away; the name becomes the suffix of the test's name.
struct RefusedCase {
    const char* name;
    const char* method;
    std::string path;
    // The request body, given the signed secret insert and the service's key.
    QByteArray (*body)(const QString& signedInsert);
    // Expected twice: as the HTTP status and as the number inside the error body.
    int status;
};
// Makes GoogleTest print the case's name instead of the bytes of the struct.
void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

QByteArray Args(const QStringList& arguments) {
    return RemoteWire::EncodeArguments(arguments);
}

const std::string ProcData = "/QMV_v04.clsQMV_v04/proc_data";

class RefusedCallTest : public RemoteServiceTest,
                        public testing::WithParamInterface<RefusedCase> {};

// Sends one faulty call and checks the answer, the table and the log. Each body builder is handed
// a correctly signed insert, so a case can spoil one thing and leave the rest valid.
TEST_P(RefusedCallTest, GetsAClearErrorAndRunsNothing) {
    const RefusedCase& c = GetParam();
    LogCapture log;
    const QByteArray body = c.body(Signed(InsertSecret));
    // Only POST goes through the fixture's helper. The GET is sent without body or content type,
    // whatever the case's builder returns.
    HttpResult result = std::string(c.method) == "POST" ? Post(c.path, body)
                        : std::string(c.method) == "PUT"
                            ? client->Send("PUT", c.path, body.toStdString(), "application/json")
                            : client->Send("GET", c.path, {}, {});
    ASSERT_TRUE(result) << result.why;
    EXPECT_EQ(result.status, c.status);
    // The 0 stands where other tests pass the HTTP status, so the number compared below can only
    // come from the body.
    const DbError error = RemoteWire::DecodeError(QByteArray::fromStdString(result.body), 0);
    EXPECT_EQ(error.Number(), c.status) << result.body;
    EXPECT_FALSE(error.Description().isEmpty());
    // TCM00 starts empty in this fixture, so one insert that slipped through would show as 1.
    EXPECT_EQ(Count(), QStringLiteral("0"));
    // The 403 cases all call proc_data, which is why the operation can be spelled out here.
    if (c.status == 403) {
        EXPECT_TRUE(log.Text().contains(QStringLiteral("refused proc_data")));
    }
    // A refusal is logged by operation; the statement's text must stay out of the log.
    EXPECT_FALSE(log.Text().contains(Secret)) << log.Text().toStdString();
    EXPECT_FALSE(log.Text().contains(QStringLiteral("機密")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCallTest,
    testing::Values(
        RefusedCase{"Unsigned", "POST", ProcData,
                    [](const QString&) {
                        return Args({InsertSecret, Extra});
                    },
                    403},
        RefusedCase{"WrongChecksum", "POST", ProcData,
                    [](const QString& s) {
                        QString wrong = s;
                        // Index 9 lies in the checksum, which stands in front of the statement. A
                        // 0 becomes 1 and anything else becomes 0, so the character differs
                        // whatever the checksum was.
                        wrong[9] = wrong[9] == u'0' ? u'1' : u'0';
                        return Args({wrong, Extra});
                    },
                    403},
        RefusedCase{"StatementChangedAfterSigning", "POST", ProcData,
                    [](const QString& s) {
                        // The addition is a second row, so the text is still a valid insert and
                        // only the checksum can give the change away.
                        return Args({s + QStringLiteral(", ('B', 'y')"), Extra});
                    },
                    403},
        RefusedCase{"TooShortToCarryAChecksum", "POST", ProcData,
                    [](const QString&) {
                        // Five characters are fewer than a checksum takes, so there is nothing to
                        // split off and compare.
                        return Args({QStringLiteral("12345"), Extra});
                    },
                    403},
        RefusedCase{"WrongExtraArgument", "POST", ProcData,
                    [](const QString& s) {
                        return Args({s, QStringLiteral("TF-other")});
                    },
                    403},
        RefusedCase{"MissingExtraArgument", "POST", ProcData,
                    [](const QString& s) { return Args({s}); }, 403},
        RefusedCase{"ArgumentTooMany", "POST", ProcData,
                    [](const QString& s) {
                        // The extra argument is right but given twice: the number of arguments has
                        // to match, not just the first two.
                        return Args({s, Extra, Extra});
                    },
                    403},
        RefusedCase{
            "EmptyStatement", "POST", ProcData,
            [](const QString&) {
                // The checksum is correct for a single blank, so the call passes the signature
                // check and is turned down for its empty statement: 400, not 403.
                return Args({StatementChecksum(TestKey(), QStringLiteral(" ")) + u' ', Extra});
            },
            400},
        RefusedCase{"MalformedJson", "POST", ProcData,
                    [](const QString&) { return QByteArray(R"(["0000000000select)"); }, 400},
        RefusedCase{"NotAnArray", "POST", ProcData,
                    [](const QString& s) {
                        // Valid JSON holding a signed statement, but an object where an array is
                        // expected.
                        return QJsonDocument(QJsonObject{{"statement", s}}).toJson();
                    },
                    400},
        RefusedCase{"NotTexts", "POST", ProcData,
                    [](const QString&) { return QByteArray("[1,2]"); }, 400},
        RefusedCase{"InvalidUtf8", "POST", ProcData,
                    [](const QString&) { return QByteArray("[\"\xff\xfe\"]"); }, 400},
        RefusedCase{"Oversize", "POST", ProcData,
                    [](const QString& s) {
                        // The blanks alone make up MaxBodyBytes, so the statement and the JSON
                        // around them take the body over the bound. The expected 413 shows that
                        // size is judged before the signature, which no longer fits this text.
                        return Args({s + QString(RemoteService::MaxBodyBytes, u' '), Extra});
                    },
                    413},
        RefusedCase{"UnknownProgramId", "POST", "/Other_v01.clsOther/proc_data",
                    [](const QString& s) {
                        // Signed and complete, so the 404 can only come from the path; the same
                        // goes for the next three cases.
                        return Args({s, Extra});
                    },
                    404},
        RefusedCase{"UnknownOperation", "POST", "/QMV_v04.clsQMV_v04/Drop_All",
                    [](const QString& s) {
                        return Args({s, Extra});
                    },
                    404},
        RefusedCase{"UnknownPath", "POST", "/proc_data",
                    [](const QString& s) {
                        return Args({s, Extra});
                    },
                    404},
        RefusedCase{"PathBeyondTheOperation", "POST", ProcData + "/more",
                    [](const QString& s) {
                        // The path has to match to its end; a known operation as its beginning is
                        // not enough.
                        return Args({s, Extra});
                    },
                    404},
        RefusedCase{"Get", "GET", ProcData, [](const QString&) { return QByteArray(); }, 405},
        RefusedCase{"Put", "PUT", ProcData,
                    [](const QString& s) {
                        // The arguments would be accepted by POST, which leaves the method as the
                        // sole reason for the 405.
                        return Args({s, Extra});
                    },
                    405}),
    [](const auto& info) { return std::string(info.param.name); });

// Six threads send ten inserts each, and the 60 calls are counted twice: by their answers and by
// the rows in the table. A lost, failed or doubled insert makes one of the counts differ from 60.
TEST_F(RemoteServiceTest, ConcurrentCallsEachUseTheirOwnConnection) {
    constexpr int Threads = 6;
    constexpr int CallsEach = 10;
    std::atomic<int> answered{0};
    std::vector<std::thread> callers;
    for (int t = 0; t < Threads; ++t) {
        callers.emplace_back([&, t] {
            // Each thread has a client of its own, so the calls travel over separate connections
            // and can overlap.
            HttpClient own(HttpEndpoint::Plain("127.0.0.1", service->Port()));
            for (int i = 0; i < CallsEach; ++i) {
                // Gives every call its own id, from T0-0 to T5-9.
                const QString id = QStringLiteral("T%1-%2").arg(t).arg(i);
                const QByteArray body = RemoteWire::EncodeArguments(
                    {Signed(QStringLiteral("insert into TCM00 values ('%1', 'x')").arg(id)),
                     Extra});
                auto result =
                    own.Post(ProcData.c_str(), body.toStdString(), RemoteWire::ContentType);
                // Threads only count successes; the verdict is left to the main thread after the
                // joins.
                if (result && result.status == 200 && result.body == R"({"result":true})")
                    ++answered;
            }
        });
    }
    // The threads refer to locals of this test, so they have to end before it reads the results or
    // returns.
    for (auto& caller : callers) caller.join();
    EXPECT_EQ(answered, Threads * CallsEach);
    EXPECT_EQ(Count(), QString::number(Threads * CallsEach));
}

// ---- the program itself ----

// Starts the service program on a fresh database with a key file; answers its port, 0 when it
// did not come up (the log then says why).
class ServiceProgramTest : public testing::Test {
  protected:
    void SetUp() override {
        TF_REQUIRE_DATABASE(database);
        keyPath = QDir(database.AppDir()).filePath(QStringLiteral("Enc.rpt"));
        QFile keyFile(keyPath);
        ASSERT_TRUE(keyFile.open(QIODevice::WriteOnly));
        keyFile.write("program key\n");
        // Closed before the program starts, so the key is on disk when the program reads it.
        keyFile.close();
        // Puts both output streams into one, so the address line is found whichever stream it is
        // written to.
        program.setProcessChannelMode(QProcess::MergedChannels);
        // Port 0 lets the system pick a free one, so test runs do not collide; the real number is
        // read from the output. extraArguments are appended here and must be filled in before this
        // runs.
        program.start(QStringLiteral(TF_SERVICE_PROGRAM),
                      QStringList{"--port", "0", "--database", database.ConnectionText(),
                                  "--key-file", keyPath, "--statements", "any-dml"} +
                          extraArguments);
        ASSERT_TRUE(program.waitForStarted());
        const QRegularExpression serving(QStringLiteral("serving (http://127\\.0\\.0\\.1:(\\d+))"));
        QRegularExpressionMatch match;
        // Searches all output so far, then waits up to 10 s for more. Without a match the loop
        // ends when nothing arrives in that time or the program has exited, and the assertion
        // shows what was printed.
        while (!(match = serving.match(log)).hasMatch() && program.waitForReadyRead(10000))
            log += QString::fromUtf8(program.readAll());
        ASSERT_TRUE(match.hasMatch()) << log.toStdString();
        // Group 1 is the whole address, group 2 the digits of the port.
        port = match.captured(2).toInt();
    }
    // Signs with the key from the program's own file. That file has one line and so names no extra
    // argument, which is why the statement is sent alone, unlike in RemoteServiceTest.
    HttpResult Query(HttpClient& client, const QString& sql,
                     const std::string& operation = "Qry_Data") const {
        QString text = sql;
        SignStatement(LoadStatementKey(keyPath), text);
        return client.Post("/QMV_v04.clsQMV_v04/" + operation,
                           RemoteWire::EncodeArguments({text}).toStdString(),
                           RemoteWire::ContentType);
    }

    TestDatabase database{Backend{QStringLiteral("sqlite")}};
    QString keyPath;
    QStringList extraArguments;
    // Destroying a QProcess kills a program that still runs, so a test need not stop it. It is
    // declared after the database and therefore ends first.
    QProcess program;
    QString log;
    int port = 0;
};

TEST_F(ServiceProgramTest, ServesUntilSigtermAndStopsCleanly) {
    HttpClient client(HttpEndpoint::Plain("127.0.0.1", port));
    auto result = Query(client, QStringLiteral("select count(*) from TCM00"));
    ASSERT_TRUE(result);
    EXPECT_EQ(result.status, 200) << result.body;

    program.terminate();  // SIGTERM
    ASSERT_TRUE(program.waitForFinished(10000));
    // A process that SIGTERM kills by default is reported as CrashExit; NormalExit shows that the
    // program handled the signal and returned by itself.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAll().toStdString();
}

TEST_F(ServiceProgramTest, SigtermCutsARunawayStatementShort) {
    // Far below its 30-second time limit: only the stop can end this statement in time.
    std::optional<DbError> answered;
    // The recursive query never runs out of rows, so the call blocks; a second thread makes it
    // while this one sends the signal. The result is read only after join().
    std::thread caller([this, &answered] {
        HttpClient client(HttpEndpoint::Plain("127.0.0.1", port));
        const auto result =
            Query(client, QStringLiteral("select count(*) from (with recursive r(n) as (select 1 "
                                         "union all select n + 1 from r) select n from r) t"));
        // Without any HTTP answer `answered` stays empty, and the assertion on it fails at the
        // end.
        if (result && result.status != 200)
            answered =
                RemoteWire::DecodeError(QByteArray::fromStdString(result.body), result.status);
    });
    // Long enough for the call to reach a worker on a loaded machine: a stop before it arrives
    // closes the connection unanswered, which is not what is tested here.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    program.terminate();
    const bool ended = program.waitForFinished(5000);
    // Killing the program breaks the connection, which frees the caller from its wait so that
    // join() can return.
    if (!ended) program.kill();
    caller.join();
    EXPECT_TRUE(ended) << "still running 5 s after SIGTERM";
    EXPECT_EQ(program.exitCode(), 0) << program.readAll().toStdString();
    // The program shows the congestion number as network congestion: try again later.
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->Number(), DbError::TimeoutNumber) << answered->Description().toStdString();
}

// The program started with few descriptors: `soft` open at first, `hard` at most.
class FewDescriptorsTest : public ServiceProgramTest {
  protected:
    // Does nothing on purpose: the test body calls Start() with its limits, and that runs the base
    // SetUp.
    void SetUp() override {}
    void TearDown() override {
        program.terminate();
        program.waitForFinished(10000);
    }
    void Start(rlim_t soft, rlim_t hard) {
        // Runs in the child between fork and exec, so the limit binds the service program and
        // leaves the test process alone. It has to be set before the program is started.
        program.setChildProcessModifier([soft, hard] {
            const rlimit limit{soft, hard};
            setrlimit(RLIMIT_NOFILE, &limit);
        });
        extraArguments = {"--request-seconds", "10"};
        ServiceProgramTest::SetUp();
    }
    // A line of /proc/<pid>/limits, blanks simplified.
    QString Limits(const char* name) {
        // Reads the limits of the running child from the system, not what the program says about
        // them.
        QFile limits(QStringLiteral("/proc/%1/limits").arg(program.processId()));
        if (!limits.open(QIODevice::ReadOnly)) return {};
        for (const QByteArray& line : limits.readAll().split('\n'))
            if (line.startsWith(name)) return QString::fromLatin1(line).simplified();
        return {};
    }
};

TEST_F(FewDescriptorsTest, TheSoftLimitIsRaisedToTheHardOne) {
    // With 64 soft and 4096 hard, 4096 in both columns means that the program raised its own limit
    // before it reported its address.
    Start(64, 4096);
    EXPECT_EQ(Limits("Max open files").toStdString(), "Max open files 4096 4096 files");
}

// Idle connections that take every descriptor: a caller beyond them is shed instead of waiting
// unanswered, and calls are answered again as soon as descriptors are free.
TEST_F(FewDescriptorsTest, CallersBeyondTheDescriptorsAreShed) {
#ifdef __SANITIZE_ADDRESS__
    // UBSan's vptr check takes Boost.System's constexpr category for a broken object as soon as
    // asio reports the failed accept, and ends the program there.
    GTEST_SKIP() << "not under the sanitizers";
#endif
    // Soft and hard are equal, so there is no room to raise the limit. The 70 connections below
    // exceed 64 even before the program's own files and sockets are counted.
    Start(64, 64);
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 70; ++i) idle.push_back(std::make_unique<RawConnection>(port));
    RawConnection caller(port);
    // Connecting still works, since the kernel completes the handshake from the listen queue
    // before the program accepts.
    ASSERT_TRUE(caller.Connected());
    // A complete request, its length of 2 matching the body, so the service is not waiting for
    // more of it.
    caller.Send(
        "POST /QMV_v04.clsQMV_v04/Qry_Data HTTP/1.1\r\nHost: tf\r\nContent-Length: 2\r\n\r\n[]");
    caller.Receive(std::chrono::seconds(5));
    EXPECT_TRUE(caller.ClosedByService());
    // Destroying the connections closes them and gives the service its descriptors back.
    idle.clear();
    // The service sees the idle connections end one by one; a caller meanwhile may still be shed.
    int status = 0;
    // Up to 50 attempts with 100 ms between them: about 5 s of pauses, plus the time the calls
    // take.
    for (int attempt = 0; attempt < 50 && status != 200; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // A fresh client for each attempt, as the last connection may have been shed; the read
        // limit keeps an unanswered attempt from hanging.
        HttpClient client(HttpEndpoint::Plain("127.0.0.1", port),
                          {.read = std::chrono::seconds(5)});
        const auto result = Query(client, QStringLiteral("select count(*) from TCM00"));
        status = result ? result.status : -1;
    }
    EXPECT_EQ(status, 200);
}

// 32 values of 512 KiB: more than a small heap, far less than the default one.
const QString SixteenMebibytes = HeapHungryQuery(32);

TEST_F(ServiceProgramTest, DefaultSqliteHeapHoldsAStatementOfSixteenMebibytes) {
    HttpClient client(HttpEndpoint::Plain("127.0.0.1", port));
    const auto result = Query(client, SixteenMebibytes);
    ASSERT_TRUE(result);
    EXPECT_EQ(result.status, 200) << result.body;
    // The answer is a single short value, so the memory is spent inside SQLite and the bound on
    // the answer's size plays no part.
    EXPECT_NE(result.body.find(R"("rows":[["a"]])"), std::string::npos) << result.body;
}

class SmallSqliteHeapTest : public ServiceProgramTest {
  protected:
    void SetUp() override {
        // Set before the base SetUp, which passes them to the program. 8 MiB lies between the two
        // statements used below, 16 MiB and 2 MiB.
        extraArguments = {"--sqlite-heap-mb", "8", "--workers", "1"};
        ServiceProgramTest::SetUp();
    }
};

// The one worker's connection meets every call: after the statement that found no memory it
// still reads, writes and holds a statement that fits.
TEST_F(SmallSqliteHeapTest, StatementBeyondTheHeapFailsAndTheNextCallsAreAnswered) {
    database.Exec("insert into TCM00 values ('TF', 'kept')");
    HttpClient client(HttpEndpoint::Plain("127.0.0.1", port), {.read = std::chrono::seconds(30)});
    const auto beyond = Query(client, SixteenMebibytes);
    ASSERT_TRUE(beyond);
    EXPECT_EQ(beyond.status, 500) << beyond.body;
    const DbError error =
        RemoteWire::DecodeError(QByteArray::fromStdString(beyond.body), beyond.status);
    // SQLite's own result code reaches the caller as the error number.
    EXPECT_EQ(error.Number(), SQLITE_NOMEM);
    EXPECT_TRUE(error.Description().contains(QStringLiteral("out of memory")))
        << error.Description().toStdString();

    const auto read = Query(client, QStringLiteral("select SYS_ID, SYS_NAME from TCM00"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read.status, 200) << read.body;
    EXPECT_NE(read.body.find(R"("rows":[["TF","kept"]])"), std::string::npos) << read.body;
    const auto write =
        Query(client, QStringLiteral("update TCM00 set SYS_NAME = 'after' where SYS_ID = 'TF'"),
              "proc_data");
    ASSERT_TRUE(write);
    EXPECT_EQ(write.status, 200) << write.body;
    DirectGateway direct(database.ConnectionText(), database.AppDir());
    // Read over another connection, so the update is shown to be committed and not just visible to
    // the worker that made it.
    EXPECT_EQ(QueryScalar(direct, QStringLiteral("select SYS_NAME from TCM00 where SYS_ID = 'TF'")),
              QStringLiteral("after"));
    // 4 values of 512 KiB are 2 MiB, well within the 8 MiB heap.
    const auto within = Query(client, HeapHungryQuery(4));
    ASSERT_TRUE(within);
    EXPECT_EQ(within.status, 200) << within.body;
    EXPECT_EQ(program.state(), QProcess::Running);
}

// One command line after the program's name, with a text that the error message has to contain.
struct ArgumentsCase {
    const char* name;
    QStringList arguments;
    QString mistake;  // empty: accepted
};
void PrintTo(const ArgumentsCase& c, std::ostream* os) {
    *os << c.name;
}

class ServiceArgumentsTest : public testing::TestWithParam<ArgumentsCase> {};

TEST_P(ServiceArgumentsTest, AreCheckedBeforeAnythingStarts) {
    // The first element takes the place of the program's name; the second parameter is the
    // program's folder.
    const auto parsed =
        ParseServiceArguments(QStringList{QStringLiteral("TF-service")} + GetParam().arguments,
                              QStringLiteral("/opt/tf/EXEFILE/"));
    if (GetParam().mistake.isEmpty()) {
        // The text after << is evaluated only when the assertion fails. With settings in the
        // variant, std::get<QString> would throw.
        ASSERT_TRUE(std::holds_alternative<ServiceSettings>(parsed))
            << std::get<QString>(parsed).toStdString();
    } else {
        ASSERT_TRUE(std::holds_alternative<QString>(parsed));
        EXPECT_TRUE(std::get<QString>(parsed).contains(GetParam().mistake))
            << std::get<QString>(parsed).toStdString();
    }
}

// 65536 is one more than the highest TCP port. Zero is refused for times, workers and heap, and a
// client CA is accepted only along with a certificate and its key.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServiceArgumentsTest,
    testing::Values(
        ArgumentsCase{"DatabaseOnly", {"--database", "Provider=SQLite;Data Source=a.db"}, ""},
        ArgumentsCase{"NoDatabase", {}, "--database"},
        ArgumentsCase{"PortNotANumber", {"--database", "x", "--port", "web"}, "--port"},
        ArgumentsCase{"PortTooLarge", {"--database", "x", "--port", "65536"}, "--port"},
        ArgumentsCase{
            "CertificateWithoutKey", {"--database", "x", "--tls-cert", "c.pem"}, "--tls-key"},
        ArgumentsCase{"StatementSecondsZero",
                      {"--database", "x", "--statement-seconds", "0"},
                      "--statement-seconds"},
        ArgumentsCase{"AnswerBoundNotANumber",
                      {"--database", "x", "--max-answer-mb", "lots"},
                      "--max-answer-mb"},
        ArgumentsCase{"NoWorkers", {"--database", "x", "--workers", "0"}, "--workers"},
        ArgumentsCase{
            "NoSqliteHeap", {"--database", "x", "--sqlite-heap-mb", "0"}, "--sqlite-heap-mb"},
        ArgumentsCase{"SqliteHeapNotANumber",
                      {"--database", "x", "--sqlite-heap-mb", "256M"},
                      "--sqlite-heap-mb"},
        ArgumentsCase{"RequestSecondsZero",
                      {"--database", "x", "--request-seconds", "0"},
                      "--request-seconds"},
        ArgumentsCase{"ClientCaWithoutTls",
                      {"--database", "x", "--tls-client-ca", "ca.pem"},
                      "--tls-client-ca"},
        ArgumentsCase{"ClientCaWithTls",
                      {"--database", "x", "--tls-cert", "c.pem", "--tls-key", "k.pem",
                       "--tls-client-ca", "ca.pem"},
                      ""},
        ArgumentsCase{"UnknownOption", {"--database", "x", "--public"}, "public"},
        ArgumentsCase{"StrayArgument", {"--database", "x", "extra"}, "extra"},
        ArgumentsCase{"AnyDml", {"--database", "x", "--statements", "any-dml"}, ""},
        ArgumentsCase{
            "StatementsUnknown", {"--database", "x", "--statements", "all"}, "--statements"}),
    [](const auto& info) { return std::string(info.param.name); });

// With only a database given, each setting checked here comes from its default.
TEST(ServiceArgumentsDefaultsTest, StayOnLoopbackWithTheProgramsKeyFile) {
    const auto parsed =
        ParseServiceArguments({"TF-service", "--database", "x"}, "/opt/tf/EXEFILE/");
    ASSERT_TRUE(std::holds_alternative<ServiceSettings>(parsed));
    const ServiceSettings& settings = std::get<ServiceSettings>(parsed);
    EXPECT_EQ(settings.listenHost, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(settings.port, 8720);
    // The key file is looked for beside the program's folder, not in it: /opt/tf/EXEFILE/ leads to
    // /opt/tf/Report/.
    EXPECT_EQ(settings.keyFilePath, QStringLiteral("/opt/tf/Report/Enc.rpt"));
    EXPECT_FALSE(settings.UsesTls());
    EXPECT_EQ(settings.statementLimit, std::chrono::seconds(30));
    EXPECT_EQ(settings.maxAnswerBytes, 16 * 1024 * 1024);
    // The narrower policy is the default; any-dml, which ServiceProgramTest passes, has to be
    // asked for.
    EXPECT_EQ(settings.statements, StatementPolicy::Suite);
    EXPECT_EQ(settings.sqliteHeapBytes, 256 * 1024 * 1024);
}

}  // namespace

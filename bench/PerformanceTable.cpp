// The performance table: every figure of the screen's database work beside the engine's own
// client library running the same text (SQLite always, PostgreSQL when TF_TEST_PG names a
// server), the cost at a large shared database beside a small one, the remote mode beside the
// direct one, and threads beside one thread. Run it from a Release build:
//   build-release/EXEFILE/tf_performance [--no-large] [--only save,startup,...] [--remote-only]
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <optional>

#include "BenchDatabase.h"
#include "BenchScreen.h"
#include "ClassLists.h"
#include "ClassMonthBench.h"
#include "ClassRoster.h"
#include "FeeLineStatements.h"
#include "FeeLines.h"
#include "FormControls.h"
#include "FormLook.h"
#include "HttpFloor.h"
#include "PeriodSelection.h"
#include "ProcessStart.h"
#include "RawEngine.h"
#include "RecordingGateway.h"
#include "RemoteService.h"
#include "ScreenWidgets.h"
#include "SideBySide.h"
#include "WireJsonBench.h"
#include "data/ConnectionText.h"
#include "data/DbError.h"
#include "data/DirectGateway.h"
#include "data/RemoteGateway.h"
#include "data/RemoteWire.h"
#include "data/SqliteMemoryStatistics.h"
#include "data/StatementKey.h"
#include "frmTF40110.h"
#include "startup/RunContext.h"
#include "startup/StartUp.h"
#include "text/Big5.h"
#include "text/Dialogs.h"

namespace {

const QString Branch = QString::fromLatin1(BenchDatabase::Branch);
const QString LargeClass = QString::fromLatin1(BenchDatabase::LargeClassKey);
const QString HowToRun = QStringLiteral("build-release/EXEFILE/tf_performance");

// The sizes the flat-cost figures compare: the run's branch alone, and the same branch among
// 159 others in one shared database.
const BenchShape SmallShape{{2, 36}, 1};
const BenchShape LargeShape{{2, 36}, 160};

// Asks for every field of every row, so that the time includes handing out the values and not only
// running the statement. The objects are released before the return, which leaves the gateway
// ready for the next statement; the callers here use the function for its work and ignore the
// count of non-null fields.
long long ReadAll(Gateway& db, const SqlStatement& statement) {
    db.OpenResultSet(statement);
    long long fields = 0;
    for (auto rs = db.ResultSet(); !rs->Eof(); rs->MoveNext())
        for (int i = 0; i < rs->FieldNames().size(); ++i) fields += rs->Field(i).isNull() ? 0 : 1;
    db.ReleaseDataObjects();
    return fields;
}

// One call of the fee-line statement after another, each for the next sample, over `db`.
std::function<void()> FeeLineCalls(std::shared_ptr<Gateway> db,
                                   const QList<StudentMonth>& samples) {
    // The position is held by a shared pointer because std::function may be copied: all copies of
    // one closure go on from the same place. Each call of FeeLineCalls makes a new position, so
    // separate callers, such as the threads of one measurement, each start at the first sample.
    // With three samples the calls take 0, 1, 2, 0 and so on.
    auto next = std::make_shared<qsizetype>(0);
    return [db, next, samples] {
        ReadAll(*db, FeeLineStatement(Branch, samples[(*next)++ % samples.size()]));
    };
}

// The fee-line statement's answer for one student month, as the service sends it.
RemoteWire::Answer FeeLineAnswer(BenchDatabase& database, const StudentMonth& sample) {
    DirectGateway db(database.ConnectionText(), QDir::currentPath());
    db.OpenResultSet(FeeLineStatement(Branch, sample));
    const auto resultSet = db.ResultSet();
    // The names and rows are put into the answer before the release below, so the caller gets them
    // without an open result set or a living gateway.
    RemoteWire::Answer answer{resultSet->FieldNames(), resultSet->Rows()};
    db.ReleaseDataObjects();
    return answer;
}

// The bytes of the fee-line call's body and of its answer for one student month.
std::pair<std::size_t, std::size_t> CallSizes(BenchDatabase& database, const StudentMonth& sample) {
    const QString sql = FeeLineStatement(Branch, sample).Text();
    // The sizes come from the same encoders as the wire's texts and count the bodies alone;
    // HttpFloor puts its own headers before a body of the size it is given.
    const QByteArray request = RemoteWire::EncodeArguments(
        {QStringLiteral("0123456789") + sql, QStringLiteral("TF40110")});
    const RemoteWire::Answer answer = FeeLineAnswer(database, sample);
    return {static_cast<std::size_t>(request.size()),
            static_cast<std::size_t>(
                RemoteWire::EncodeResultSet(answer.fieldNames, answer.rows).size())};
}

// Takes the connection text the direct gateway takes and parses it the same way, so that the
// baseline reads the very database the program reads. Every driver other than QSQLITE is opened as
// PostgreSQL.
std::unique_ptr<RawEngine> OpenRaw(const QString& connectionText) {
    const DirectConnectionSpec spec = ParseConnectionText(connectionText, QDir::currentPath());
    if (spec.driver == u"QSQLITE") return OpenRawSqlite(spec.databaseName);
    // The last three values go in with one arg call, which replaces their markers in a single
    // step: a percent sign followed by a digit in the user name or password is then not mistaken
    // for another marker.
    return OpenRawPostgres(QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
                               .arg(spec.host)
                               .arg(spec.port)
                               .arg(spec.databaseName, spec.user, spec.password));
}

// Measures the wanted parts for one engine after another and gathers the figures of all of them
// for the table at the end. Each part opens its own gateways and raw connections on the engine's
// database, sets the program's time beside a baseline for the same work, and hands the result to
// Add. A part that cannot be set up either returns without its figures or throws, which ends the
// whole run.
class FigureRun {
  public:
    // `only`: the parts to measure (statements, save, classmonth, startup, threads, remote,
    // large); every part when empty.
    FigureRun(bool large, QStringList only) : large_(large), only_(std::move(only)) {}

    // The parts share one database and their order matters. Statements reads it before Save adds
    // fee kinds and stores lines, and ClassMonth fills the previous month that Remote later copies
    // from; since both look at the same "classmonth" switch, Remote never copies without that
    // filling. FlatCost is apart from this, as it builds two databases of its own.
    void Engine(const char* engine, const QString& postgresAdmin) {
        std::printf("== %s: building the benchmark database\n", engine);
        std::fflush(stdout);
        BenchDatabase database(postgresAdmin);
        std::printf("   %lld TFT08 rows, %lld classes\n", database.FeeLineRows(),
                    database.Classes());
        const bool sqlite = QString::fromLatin1(engine) == u"SQLite";
        if (Wanted(u"statements")) Statements(engine, database);
        if (Wanted(u"save")) Save(engine, database);
        if (Wanted(u"classmonth")) ClassMonth(engine, database);
        if (sqlite && Wanted(u"startup")) {
            StartUpToWindow(database);
            WholeProgramStart(database);
        }
        if (sqlite && Wanted(u"threads")) Threads(database);
        if (Wanted(u"remote")) Remote(engine, database);
        if (large_ && Wanted(u"large")) FlatCost(engine, postgresAdmin);
    }

    const QList<Figure>& Figures() const { return figures_; }

  private:
    // Prints the figure at once, so that a long run shows its progress and an aborted one still
    // leaves what it measured. The move into the list comes last because the line above it reads
    // the figure.
    void Add(Figure figure) {
        std::printf("   %-58s %10.1f %10.1f  %5.2f×  %s\n", qUtf8Printable(figure.name),
                    figure.measured, figure.baseline, figure.Ratio(),
                    qUtf8Printable(figure.Spread()));
        std::fflush(stdout);
        figures_.append(std::move(figure));
    }

    // Sets two gateways beside the same raw client: one with the default handling of statements,
    // the other sending them as text. The two figures of a statement thus differ by what the
    // statement cache saves.
    void Statements(const char* engine, BenchDatabase& database) {
        DirectGateway prepared(database.ConnectionText(), QDir::currentPath());
        DirectGateway asText(database.ConnectionText(), QDir::currentPath(),
                             DirectGateway::Statements::AsText);
        const std::unique_ptr<RawEngine> raw = OpenRaw(database.ConnectionText());
        const auto& samples = database.Samples();
        const QString e = QString::fromLatin1(engine);

        const auto perSample = [&](const QString& name,
                                   SqlStatement (*statement)(const QString&, const StudentMonth&)) {
            // Each side counts its own position, so the program and the raw client walk through
            // the samples in the same order however their calls are interleaved. The second
            // comparison starts its program side afresh with c, while b goes on from where the
            // first left it.
            qsizetype a = 0, b = 0, c = 0;
            // Both sides build the statement inside the timed call, so the cost of making its text
            // weighs on both and not on the program alone.
            const SideBySideTimes program = MicrosecondsSideBySide(
                [&] { ReadAll(prepared, statement(Branch, samples[a++ % samples.size()])); },
                [&] { raw->Read(statement(Branch, samples[b++ % samples.size()]).Text()); }, 200);
            Add({QStringLiteral("%1 (%2)").arg(name, e), program, QStringLiteral("µs"), 1.5});
            const SideBySideTimes before = MicrosecondsSideBySide(
                [&] { ReadAll(asText, statement(Branch, samples[c++ % samples.size()])); },
                [&] { raw->Read(statement(Branch, samples[b++ % samples.size()]).Text()); }, 200);
            Add({QStringLiteral("%1 (%2, no statement cache)").arg(name, e), before,
                 QStringLiteral("µs"), 1.5});
        };
        perSample(QStringLiteral("fee lines of one student month"), &FeeLineStatement);
        perSample(QStringLiteral("received sums"), &StudentMonthPaymentsQuery);

        const auto same = [&](const QString& name, const SqlStatement& statement, int calls) {
            // The text is made once, outside the timing: here the statement stays the same from
            // call to call, unlike in perSample.
            const QString sql = statement.Text();
            const SideBySideTimes program = MicrosecondsSideBySide(
                [&] { ReadAll(prepared, statement); }, [&] { raw->Read(sql); }, calls);
            Add({QStringLiteral("%1 (%2)").arg(name, e), program, QStringLiteral("µs"), 1.5});
            const SideBySideTimes before = MicrosecondsSideBySide(
                [&] { ReadAll(asText, statement); }, [&] { raw->Read(sql); }, calls);
            Add({QStringLiteral("%1 (%2, no statement cache)").arg(name, e), before,
                 QStringLiteral("µs"), 1.5});
        };
        same(QStringLiteral("roster of a 50-student class"),
             RosterStatement(Branch, LargeClass, database.FeeMonth()), 50);
        const SqlStatement classList = ClassListStatement(Branch, database.FeeMonth(), true);
        same(QStringLiteral("class list"), classList, 50);

        // A clerk chooses one class after another: each roster is of another class.
        QStringList classes;
        // The first column of the class list is the class key that the roster statement takes. The
        // keys are collected and the result set released before anything is timed. At least one
        // class is needed, since the position below is taken modulo the size of the list.
        prepared.OpenResultSet(classList);
        for (auto rs = prepared.ResultSet(); !rs->Eof(); rs->MoveNext())
            classes.append(rs->Field(0).toString());
        prepared.ReleaseDataObjects();
        qsizetype p = 0, r = 0;
        // The caller passes its own counter by reference, p for the program and r for the raw
        // client, so that both go through the classes in the same order. Among 40 classes the call
        // numbered 40, counted from 0, is at the first class again.
        const auto roster = [&](qsizetype& at) {
            return RosterStatement(Branch, classes.at(at++ % classes.size()), database.FeeMonth());
        };
        Add({QStringLiteral("roster of each class in turn (%1)").arg(e),
             MicrosecondsSideBySide([&] { ReadAll(prepared, roster(p)); },
                                    [&] { raw->Read(roster(r).Text()); }, 50),
             QStringLiteral("µs"), 1.5});

        // The baseline runs each statement the choice ran, once: within one load the screen takes
        // a text read twice from the first answer, as a raw client would keep it.
        RecordingGateway recorder(prepared);
        BenchScreen choice(recorder, Branch, database.FeeMonth());
        // Building the screen may have run statements of its own; clearing the list here leaves
        // only those of the class choice that follows.
        recorder.texts.clear();
        choice.Choose(LargeClass);
        // A copy, because the same screen is timed below through the same recorder, whose list
        // must not feed into the baseline.
        QStringList needed = recorder.texts;
        // Keeps the first of each text in its order: recorded texts A, B, A leave A, B for the
        // baseline, and the line printed below says 3 statements, 2 of them different.
        needed.removeDuplicates();
        std::printf("   the class choice ran %lld statements, %lld of them different\n",
                    static_cast<long long>(recorder.texts.size()),
                    static_cast<long long>(needed.size()));
        const SideBySideTimes program = MicrosecondsSideBySide([&] { choice.Choose(LargeClass); },
                                                               [&] {
                                                                   for (const QString& sql : needed)
                                                                       raw->Read(sql);
                                                               },
                                                               30);
        Add({QStringLiteral("class choice chain (%1)").arg(e), program, QStringLiteral("µs"), 1.5});
        // The two figures below are beside raw SQLite only, so the part ends here for the other
        // engine.
        if (e != u"SQLite") return;
        // The floor of a result set of Qt values: the engine's client making one of each value.
        Add({QStringLiteral(
                 "class list, beside raw SQLite making a Qt value of each value (floor)"),
             MicrosecondsSideBySide([&] { ReadAll(prepared, classList); },
                                    [&] { raw->ReadAsQtValues(classList.Text()); }, 50),
             QStringLiteral("µs"), 1.3});
        Add({QStringLiteral("class choice chain, beside the same floor"),
             MicrosecondsSideBySide([&] { choice.Choose(LargeClass); },
                                    [&] {
                                        // The same texts as in the chain's first baseline, now
                                        // with a Qt value made of each field. What remains between
                                        // the two sides is then the program's own work rather than
                                        // the making of values.
                                        for (const QString& sql : needed) raw->ReadAsQtValues(sql);
                                    },
                                    30),
             QStringLiteral("µs"), 1.3});
    }

    // The save of a student month of 30 lines beside the statements it ran, in one transaction.
    void Save(const char* engine, BenchDatabase& database) {
        DirectGateway db(database.ConnectionText(), QDir::currentPath());
        QStringList kinds;
        // Gives the branch one fee kind for each line a month can hold, so that the save can fill
        // all of them with different kinds. The keys are padded to two digits, P01, P02 and so on,
        // and the fourth column goes round 2, 3, 1, as 1 + n % 3 gives for n = 1, 2, 3.
        for (int n = 1; n <= FeeLineTable::MaxFeeLines; ++n) {
            kinds.append(QStringLiteral("P%1").arg(n, 2, 10, QLatin1Char('0')));
            db.ExecuteStatement(
                QStringLiteral("insert into TFC05 values ('%1', '%2', '費用', '%3', '1200')")
                    .arg(Branch, kinds.last())
                    .arg(1 + n % 3));
        }
        // The baseline runs the statements of the second student's save, so that it never
        // changes the month the screen saves (the first student's) behind its back.
        RecordingGateway recorder(db);
        BenchScreen screen(recorder, Branch, database.FeeMonth());
        screen.Choose(LargeClass);
        screen.ChooseStudent(2);
        // Choosing the class and the student has filled the list with reads; from here on it holds
        // the statements of one save alone.
        recorder.texts.clear();
        // This first save is the recording, not a measurement. If it is refused there is nothing
        // to replay, so the part ends with a message and the run goes on with the others.
        if (!screen.SaveLines(kinds)) {
            std::printf("   the save of 30 lines was refused\n");
            return;
        }
        const QStringList statements = recorder.texts;
        // Moves the screen to the student whose month the timed saves store. The recorded texts
        // still name the second student, so the two sides write to different months.
        screen.ChooseStudent(1);
        const std::unique_ptr<RawEngine> raw = OpenRaw(database.ConnectionText());
        const QString e = QString::fromLatin1(engine);
        // Every statement goes through Read, the writes as well, because the recorded list mixes
        // both and has to run in its order. One BEGIN and one COMMIT around them make the baseline
        // pay for a single commit per save.
        const auto inOneTransaction = [&] {
            raw->Execute(QStringLiteral("BEGIN"));
            for (const QString& sql : statements) raw->Read(sql);
            raw->Execute(QStringLiteral("COMMIT"));
        };
        const auto save = [&] {
            // A refused save would end early and look fast. The exception stops the whole run
            // instead, and main reports it.
            if (!screen.SaveLines(kinds)) throw std::runtime_error("the save was refused");
        };
        const SideBySideTimes program = MicrosecondsSideBySide(save, inOneTransaction, 10);
        Add({QStringLiteral("save of 30 lines, beside its %1 statements in one transaction (%2)")
                 .arg(statements.size())
                 .arg(e),
             program, QStringLiteral("µs"), 1.5});
        if (e == u"SQLite") {
            // Without the sync at commit only the CPU's part of the save is left.
            const QString unsynced = QStringLiteral("PRAGMA synchronous=OFF");
            // The setting belongs to a connection and not to the database file, so it has to be
            // made on both: on the gateway beneath the screen's recorder and on the raw client. It
            // is left switched off, which touches nothing else because both connections end with
            // this function.
            db.ExecuteStatement(unsynced);
            raw->Execute(unsynced);
            const SideBySideTimes cpu = MicrosecondsSideBySide(save, inOneTransaction, 10);
            Add({QStringLiteral("save of 30 lines, synchronous=OFF on both sides (SQLite)"), cpu,
                 QStringLiteral("µs"), 1.5});
            return;
        }
        // The fewest exchanges a client needs: the reads the writes depend on, then the writes
        // (and the reads after them) with the commit.
        const auto firstWrite =
            std::find_if(statements.cbegin(), statements.cend(), [](const QString& sql) {
                // Splits the recorded statements at the first one that is no select. For select,
                // select, insert, select the first batch is BEGIN and two selects, and the second
                // is insert, select and COMMIT. The later select stays behind the insert because
                // it may read what that wrote.
                return !sql.trimmed().startsWith(u"select", Qt::CaseInsensitive);
            });
        const QStringList reads =
            QStringList{QStringLiteral("BEGIN")} + QStringList(statements.cbegin(), firstWrite);
        const QStringList writes =
            QStringList(firstWrite, statements.cend()) + QStringList{QStringLiteral("COMMIT")};
        const SideBySideTimes pipelined = MicrosecondsSideBySide(
            save,
            [&] {
                raw->ReadBatch(reads);
                raw->ReadBatch(writes);
            },
            10);
        // The names count the recorded statements only: one is taken off each batch for its BEGIN
        // or COMMIT, so the batches of three and three in the example above are printed as 2 and
        // 2.
        Add({QStringLiteral("save of 30 lines, beside libpq pipelining its %1 reads, then its %2 "
                            "writes and reads with COMMIT (PostgreSQL)")
                 .arg(reads.size() - 1)
                 .arg(writes.size() - 1),
             pipelined, QStringLiteral("µs"), 1.5});
    }

    // The class overview's grid of the 50-student class and its copy from the previous month,
    // beside their goals (50 ms, 1 s).
    void ClassMonth(const char* engine, BenchDatabase& database) {
        DirectGateway db(database.ConnectionText(), QDir::currentPath());
        // The copy takes its lines from the previous month, so that month has to be filled before
        // the copy is timed. Remote relies on this filling too.
        SeedPreviousMonth(db, database.FeeMonth());
        const QString e = QString::fromLatin1(engine);
        // The baseline of these figures is a fixed goal and not a second program, so the other
        // side does nothing and only the measured time is used. The goals are in microseconds like
        // the times: 50'000 for 50 ms and 1'000'000 for 1 s.
        const auto none = [] {};
        Add({QStringLiteral("class grid of 50 students (%1), beside 50 ms").arg(e),
             MicrosecondsSideBySide(ClassGridLoad(db, database.FeeMonth()), none, 3, 11).measured,
             50'000, QStringLiteral("µs"), 1.0});
        Add({QStringLiteral("copy of a 50-student class's month (%1), beside 1 s").arg(e),
             MicrosecondsSideBySide(ClassCopy(db, db, database.FeeMonth()), none, 1, 5).measured,
             1'000'000, QStringLiteral("µs"), 1.0});
    }

    // From the start-up sequence (connection, test query, right check) to the loaded window
    // shown, beside a bare window given the same controls. Qt's own start is outside both.
    void StartUpToWindow(BenchDatabase& database) {
        QTemporaryDir dir;
        const QString appDir = dir.path() + u'/';
        QFile connect(dir.filePath(QStringLiteral("connect.TXT")));
        // Without the connection file no start-up can be timed; the part then ends without a
        // figure and the others go on.
        if (!connect.open(QIODevice::WriteOnly)) return;
        connect.write(database.ConnectionText().toUtf8() + "\r\n");
        // Closed before the first start-up, so that the text has left the file object's buffer and
        // is there to be read.
        connect.close();
        // Stands in for the person at the screen: a question raised during start-up gets its
        // answer at once and cannot hold up an unattended run.
        struct NoPerson : Dialogs {
            MsgAnswer Show(const QString&, const QString&, MsgIcon, MsgButtons) override {
                return MsgAnswer::No;
            }
        } person;
        const auto shown = [](QWidget& window) {
            // show only queues much of the work; handling the events within the timed call brings
            // the first layout and painting into the time, for the program's window and the bare
            // one alike.
            window.show();
            QCoreApplication::processEvents();
        };
        const SideBySideTimes program = MicrosecondsSideBySide(
            [&] {
                // A new context for each call makes every measurement a full start-up with its own
                // connection. The window is declared after the context it is given, so it is
                // destroyed first.
                RunContext run;
                if (RunStartUp(run, QStringLiteral("TF40110"), QStringLiteral("demo x 01 y"),
                               appDir, person) != 0)
                    throw std::runtime_error("start-up failed on the benchmark database");
                // The window gets a fixed day in place of the clock's, so that what it loads does
                // not depend on when the benchmark is run.
                frmTF40110 window(run, person, [] { return QDate(2025, 12, 15); });
                window.Load();
                shown(window);
            },
            [&] {
                QMainWindow window;
                BuildScreenWidgets(window, *BuildSuiteForm(window, QStringLiteral("bare")),
                                   *BuildStatusBar(window));
                shown(window);
            },
            3, 11);
        Add({QStringLiteral("start-up to the window shown, beside a bare window of the same "
                            "controls"),
             program, QStringLiteral("µs"), 1.5});
    }

    // The whole program from exec to its window on the screen, and the most memory it held,
    // beside a bare Qt window program on the same display, in turns.
    void WholeProgramStart(BenchDatabase& database) {
        // The programs below are started as processes of their own and must show a window, so they
        // need a real display; the offscreen platform that main chooses is enough only for windows
        // of this process.
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            std::printf("   the whole program's start skipped: no DISPLAY (run it under Xvfb)\n");
            return;
        }
        QTemporaryDir dir;
        const QString exefile = dir.filePath(QStringLiteral("EXEFILE"));
        const QString program = exefile + QStringLiteral("/TF40110");
        QFile connect(exefile + QStringLiteral("/connect.TXT"));
        // The checks run from left to right and each needs the one before: the folder has to exist
        // before the program can be copied into it or the connection file opened there. The
        // program is copied so that it stands beside its own connect.TXT, as in an installation.
        if (!QDir().mkpath(exefile) || !QFile::copy(QStringLiteral(TF_FEE_PROGRAM), program) ||
            !connect.open(QIODevice::WriteOnly))
            throw std::runtime_error("no installation for the whole program's start");
        connect.write(database.ConnectionText().toUtf8() + "\r\n");
        connect.close();
        const QStringList user{QStringLiteral("demo"), QStringLiteral("x"), QStringLiteral("01"),
                               QStringLiteral("y")};
        const QString bareWindow = QStringLiteral(TF_BARE_WINDOW);
        std::vector<double> time, bareTime, textTime, memory, bareMemory, textMemory;
        // Turns -2 and -1 run all three programs but are not noted; turns 0 to 20 give 21 values
        // for each list. Within a turn the programs follow one another directly, so a machine that
        // grows slower or faster during the run affects all three alike.
        for (int turn = -2; turn < 21; ++turn) {  // two turns to warm the file cache
            const ProcessStart fee = StartUntilShown(program, user);
            const ProcessStart bare = StartUntilShown(bareWindow, {});
            const ProcessStart text = StartUntilShown(bareWindow, {QStringLiteral("--text")});
            if (turn < 0) continue;
            time.push_back(fee.microseconds);
            bareTime.push_back(bare.microseconds);
            textTime.push_back(text.microseconds);
            memory.push_back(fee.peakMebibytes);
            bareMemory.push_back(bare.peakMebibytes);
            textMemory.push_back(text.peakMebibytes);
        }
        // The lists are filled together, so the same index in two of them belongs to the same
        // turn. The program's times and memory are each used twice, beside the plain bare window
        // and beside the one that shows text.
        Add({QStringLiteral("the whole program, exec to its window shown, beside a bare Qt window"),
             MediansOfTurns(time, bareTime), QStringLiteral("µs"), 1.5});
        Add({QStringLiteral("the whole program's start, beside a bare Qt window showing a line of "
                            "Chinese (floor)"),
             MediansOfTurns(time, textTime), QStringLiteral("µs"), 1.5});
        Add({QStringLiteral("the whole program's peak resident memory, beside a bare Qt window"),
             MediansOfTurns(memory, bareMemory), QStringLiteral("MiB"), 1.5});
        Add({QStringLiteral(
                 "the whole program's peak memory, beside a bare Qt window showing a line "
                 "of Chinese (floor)"),
             MediansOfTurns(memory, textMemory), QStringLiteral("MiB"), 1.5});
    }

    // Each thread holds its own connection, as the service's workers do.
    void Threads(BenchDatabase& database) {
        const QString text = database.ConnectionText();
        const QList<StudentMonth> samples = database.Samples();
        // Makes a new gateway and a new sample position at each call, so that callers share
        // neither a connection nor a counter.
        const auto makeCall = [&] {
            return FeeLineCalls(std::make_shared<DirectGateway>(text, QDir::currentPath()),
                                samples);
        };
        const double one = CallsPerSecond(1, makeCall);
        const double eight = CallsPerSecond(8, makeCall);
        // These are rates and not times: the eight threads' calls per second are the measured
        // value and the single thread's the baseline, so here more is better. The closing true is
        // given to the two calls-per-second figures and to no other.
        Add({QStringLiteral("8 threads through the direct gateway, beside 1 (SQLite)"), eight, one,
             QStringLiteral("calls/s"), 1.0, true});
    }

    // Starts the remote service inside this process, on a temporary installation and the engine's
    // database, and compares the call in steps: the minimal HTTP server beside the direct gateway,
    // the remote gateway beside that server, and the remote gateway beside the direct one. The
    // steps show how much of a remote call is the price of HTTP itself and how much the service
    // and its client add.
    void Remote(const char* engine, BenchDatabase& database) {
        // The SQLite rows keep the names they were first printed under.
        const QString over = QString::fromLatin1(engine) == u"SQLite"
                                 ? QString()
                                 : QStringLiteral(" (%1)").arg(QString::fromLatin1(engine));
        QTemporaryDir dir;
        const QString appDir = dir.filePath(QStringLiteral("EXEFILE")) + u'/';
        QDir().mkpath(appDir);
        // The key file's place is derived from the application folder, and its own folder is made
        // before the file is opened. If the file cannot be written the remote figures are left out
        // and the run goes on.
        const QString keyPath = KeyFilePath(appDir);
        QDir().mkpath(QFileInfo(keyPath).path());
        QFile key(keyPath);
        if (!key.open(QIODevice::WriteOnly) ||
            key.write(Big5::Encode(QStringLiteral("收費Key-0427\r\nTF40110\r\n"))) <= 0)
            return;
        // Closed before the service starts, as the bytes may still be in the file object's buffer
        // until then.
        key.close();
        ServiceSettings settings;
        // Port 0 lets the system choose a free one, so the benchmark does not clash with a service
        // already running. The clients below therefore ask the service for its address after it
        // has started.
        settings.port = 0;
        settings.databaseText = database.ConnectionText();
        settings.keyFilePath = keyPath;
        settings.appDir = appDir;
        // Declared after the temporary folder, which holds the key file, so that the folder is
        // removed only after the service is gone.
        RemoteService service(settings);
        // Start answers a text: an empty one means that the service runs, any other ends the part
        // without its remaining figures.
        if (!service.Start().isEmpty()) return;
        struct NoPerson : Dialogs {
            MsgAnswer Show(const QString&, const QString&, MsgIcon, MsgButtons) override {
                return MsgAnswer::Ok;
            }
        } person;

        const QList<StudentMonth> samples = database.Samples();
        for (Figure& figure : WireJsonFigures(FeeLineAnswer(database, samples.first())))
            Add(std::move(figure));
        // Each call opens a new direct gateway and starts again at the first sample. Where it
        // stands as a baseline it is called once, before the timing, so that opening the gateway
        // is no part of the measured calls.
        const auto direct = [&] {
            return FeeLineCalls(
                std::make_shared<DirectGateway>(database.ConnectionText(), QDir::currentPath()),
                samples);
        };
        {
            // The floor: the same call's statement run by the least HTTP server there is, with
            // the request and the answer of the real call's sizes.
            const auto [requestBytes, answerBytes] = CallSizes(database, samples.first());
            // The floor gets the maker and not a finished call, because its worker thread has to
            // open the gateway itself: a Qt database connection may be used only in the thread
            // that created it. The floor's threads and connection last until the end of this
            // block, so the later figures run without them.
            HttpFloor floor(direct, requestBytes, answerBytes);
            const SideBySideTimes floored =
                MicrosecondsSideBySide([&] { floor.Call(); }, direct(), 100);
            Add({QStringLiteral("the same call through a minimal HTTP/1.1 server (the floor), "
                                "beside direct") +
                     over,
                 floored, QStringLiteral("µs"), 3.0});
            // The remote gateway is opened once, as the argument is made, and then serves all the
            // calls; the time is that of a call over an open gateway and not of signing on.
            const SideBySideTimes remote = MicrosecondsSideBySide(
                FeeLineCalls(OpenRemoteGateway(service.Address(), appDir, person), samples),
                [&] { floor.Call(); }, 100);
            Add({QStringLiteral("one remote fee-line call, beside the floor") + over, remote,
                 QStringLiteral("µs"), 1.5});
            const auto remoteCall =
                FeeLineCalls(OpenRemoteGateway(service.Address(), appDir, person), samples);
            // Measured once and used in two figures, beside the floor and beside the direct call,
            // so that both speak of the same 3000 calls. As the service runs in this process, its
            // threads' work can be counted along with the client's.
            const double remoteProcessor = ProcessorMicrosecondsPerCall(remoteCall, 3000);
            Add({QStringLiteral("processor time of one remote call (client and service), "
                                "beside the floor's") +
                     over,
                 remoteProcessor, ProcessorMicrosecondsPerCall([&] { floor.Call(); }, 3000),
                 QStringLiteral("µs"), 1.5});
            Add({QStringLiteral("processor time of one remote call, beside direct") + over,
                 remoteProcessor, ProcessorMicrosecondsPerCall(direct(), 3000),
                 QStringLiteral("µs"), 3.0});
        }
        {
            const SideBySideTimes program = MicrosecondsSideBySide(
                FeeLineCalls(OpenRemoteGateway(service.Address(), appDir, person), samples),
                direct(), 100);
            Add({QStringLiteral("one remote fee-line call over loopback, beside direct") + over,
                 program, QStringLiteral("µs"), 3.0});
        }
        if (Wanted(u"classmonth")) {
            // The previous month was given its lines by ClassMonth on this database.
            const std::unique_ptr<Gateway> remote =
                OpenRemoteGateway(service.Address(), appDir, person);
            // Within this block the name stands for a gateway and hides the function of the same
            // name above. The copy is given the remote gateway first and this one second, whereas
            // ClassMonth passes the same gateway twice.
            DirectGateway direct(database.ConnectionText(), QDir::currentPath());
            Add({QStringLiteral("copy of a 50-student class's month (remote, %1), beside 3 s")
                     .arg(QString::fromLatin1(engine)),
                 MicrosecondsSideBySide(
                     ClassCopy(*remote, direct, database.FeeMonth()), [] {}, 1, 5)
                     .measured,
                 3'000'000, QStringLiteral("µs"), 1.0});
        }
        // Each client gets a remote gateway of its own, so the eight are separate clients of the
        // service and do not wait for one another on one connection.
        const auto makeCall = [&] {
            return FeeLineCalls(OpenRemoteGateway(service.Address(), appDir, person), samples);
        };
        const double one = CallsPerSecond(1, makeCall);
        const double eight = CallsPerSecond(8, makeCall);
        Add({QStringLiteral("8 concurrent remote clients, beside 1") + over, eight, one,
             QStringLiteral("calls/s"), 5.0, true});
        service.Stop();
    }

    // The same branch, the same class and the same statements, alone and among many branches.
    void FlatCost(const char* engine, const QString& postgresAdmin) {
        std::printf("== %s: building the small and the large database\n", engine);
        std::fflush(stdout);
        // Both databases stay open side by side, so that calls on one can alternate with calls on
        // the other. The large one is the measured side and the small one the baseline: a cost
        // that does not grow with the other branches' rows gives a ratio near 1.
        BenchDatabase small(postgresAdmin, SmallShape);
        BenchDatabase large(postgresAdmin, LargeShape);
        std::printf("   small: %lld TFT08 rows, %lld classes; large: %lld rows, %lld classes\n",
                    small.FeeLineRows(), small.Classes(), large.FeeLineRows(), large.Classes());
        DirectGateway smallDb(small.ConnectionText(), QDir::currentPath());
        DirectGateway largeDb(large.ConnectionText(), QDir::currentPath());
        const QString e = QString::fromLatin1(engine);
        // The month is taken from the small database and used in both, like the student below.
        // This needs the branch to be built alike in each, or the two sides would not read the
        // same data.
        const QString month = small.FeeMonth();
        // The row counts are divided as whole numbers, which drops the rest: 1,999 rows are
        // printed as 1 k.
        const QString sizes = QStringLiteral("%1 k rows / %2 classes beside %3 k / %4")
                                  .arg(large.FeeLineRows() / 1000)
                                  .arg(large.Classes())
                                  .arg(small.FeeLineRows() / 1000)
                                  .arg(small.Classes());
        const SqlStatement classList = ClassListStatement(Branch, month, true);
        const SideBySideTimes listLarge = MicrosecondsSideBySide(
            [&] { ReadAll(largeDb, classList); }, [&] { ReadAll(smallDb, classList); }, 50);
        Add({QStringLiteral("class list at %1 (%2)").arg(sizes, e), listLarge, QStringLiteral("µs"),
             1.2});
        const SqlStatement roster = RosterStatement(Branch, LargeClass, month);
        Add({QStringLiteral("roster at %1 (%2)").arg(sizes, e),
             MicrosecondsSideBySide([&] { ReadAll(largeDb, roster); },
                                    [&] { ReadAll(smallDb, roster); }, 50),
             QStringLiteral("µs"), 1.2});
        // Each database has its own screen, made before the timing, so that only the choice itself
        // is compared and neither screen sees the other's answers.
        BenchScreen largeChoice(largeDb, Branch, month);
        BenchScreen smallChoice(smallDb, Branch, month);
        const SideBySideTimes chainLarge = MicrosecondsSideBySide(
            [&] { largeChoice.Choose(LargeClass); }, [&] { smallChoice.Choose(LargeClass); }, 30);
        Add({QStringLiteral("class choice chain at %1 (%2)").arg(sizes, e), chainLarge,
             QStringLiteral("µs"), 1.2});
        // The sample comes from the small database because its branch is in both; a student found
        // only in the large one would leave the baseline reading an empty answer.
        const StudentMonth student = small.Samples().first();
        const SqlStatement feeLines = FeeLineStatement(Branch, student);
        const SideBySideTimes linesLarge = MicrosecondsSideBySide(
            [&] { ReadAll(largeDb, feeLines); }, [&] { ReadAll(smallDb, feeLines); }, 200);
        Add({QStringLiteral("fee lines at %1 (%2)").arg(sizes, e), linesLarge, QStringLiteral("µs"),
             1.2});
        // Both databases need the previous month filled before the grid and the copy are timed, or
        // one side would have fewer lines to handle than the other.
        SeedPreviousMonth(largeDb, month);
        SeedPreviousMonth(smallDb, month);
        const SideBySideTimes gridLarge = MicrosecondsSideBySide(
            ClassGridLoad(largeDb, month), ClassGridLoad(smallDb, month), 3, 11);
        Add({QStringLiteral("class grid of 50 students at %1 (%2)").arg(sizes, e), gridLarge,
             QStringLiteral("µs"), 1.2});
        // Each copy reads and writes within its own database. One call per turn is enough, since a
        // copy of a whole class takes far longer than a single query.
        const SideBySideTimes copyLarge = MicrosecondsSideBySide(
            ClassCopy(largeDb, largeDb, month), ClassCopy(smallDb, smallDb, month), 1, 7);
        Add({QStringLiteral("copy of a 50-student class's month at %1 (%2)").arg(sizes, e),
             copyLarge, QStringLiteral("µs"), 1.2});
    }

    // Part names must match exactly. A misspelt one matches nothing and simply leaves its part
    // out, without a message.
    bool Wanted(QStringView part) const { return only_.isEmpty() || only_.contains(part); }

    bool large_;
    QStringList only_;
    QList<Figure> figures_;
};

}  // namespace

int main(int argc, char** argv) {
    // Comes before everything else because SQLite accepts a change of its global settings only
    // until it is initialised, which the first connection does.
    SwitchOffSqliteMemoryStatistics();
    // The screen's logic sets the busy pointer: it needs an application, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform has to be chosen before this line, as Qt reads the variable while the
    // application object is built. A value already set from outside is kept.
    QApplication app(argc, argv);
    // The offscreen platform says at every window that it cannot size it like a desktop.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
        if (!message.contains(QLatin1String("propagateSizeHints")))
            std::fprintf(stderr, "%s\n", qUtf8Printable(message));
    });
    const QStringList arguments = app.arguments();
    // indexOf gives -1 when the switch is absent, and place 0 is the program's own name, hence the
    // test for more than 0. "--only save,startup" gives the parts save and startup; "--only" as
    // the last argument has no value and measures everything. --remote-only wins when both are
    // given.
    const qsizetype only = arguments.indexOf(QStringLiteral("--only"));
    // --remote-only: the remote figures alone, as --only remote.
    const QStringList parts =
        arguments.contains(QStringLiteral("--remote-only")) ? QStringList{QStringLiteral("remote")}
        : only > 0 && only + 1 < arguments.size()           ? arguments.at(only + 1).split(u',')
                                                            : QStringList();
    // --no-large also holds against "--only large": FlatCost needs both its switch and its part to
    // be wanted, so the two together measure nothing.
    FigureRun run(!arguments.contains(QStringLiteral("--no-large")), parts);
    try {
        run.Engine("SQLite", {});
        if (const QString server = qEnvironmentVariable("TF_TEST_PG"); !server.isEmpty())
            run.Engine("PostgreSQL", server);
        else
            std::printf("== PostgreSQL skipped: TF_TEST_PG names no server\n");
    } catch (const DbError& e) {
        // An error on either engine ends the run without the table below, even if the other engine
        // was already measured; the figures up to then remain in the lines that Add printed.
        std::fprintf(stderr, "database error %d: %s\n", e.Number(),
                     qUtf8Printable(e.Description()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    PrintFigures(run.Figures(), HowToRun);
    return 0;
}

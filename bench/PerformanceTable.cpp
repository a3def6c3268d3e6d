// The performance table: every figure of the screen's database work beside the engine's own
// client library running the same text (SQLite always, PostgreSQL when TF_TEST_PG names a
// server), the cost at a large shared database beside a small one, the remote mode beside the
// direct one, and threads beside one thread. Run it from a Release build:
//   build-release/EXEFILE/tf_performance [--no-large] [--remote-only]
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>

#include "BenchDatabase.h"
#include "BenchScreen.h"
#include "ClassLists.h"
#include "ClassMonthBench.h"
#include "ClassRoster.h"
#include "FeeLineStatements.h"
#include "FeeLines.h"
#include "HttpFloor.h"
#include "PeriodSelection.h"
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
    RemoteWire::Answer answer{resultSet->FieldNames(), resultSet->Rows()};
    db.ReleaseDataObjects();
    return answer;
}

// The bytes of the fee-line call's body and of its answer for one student month.
std::pair<std::size_t, std::size_t> CallSizes(BenchDatabase& database, const StudentMonth& sample) {
    const QString sql = FeeLineStatement(Branch, sample).Text();
    const QByteArray request = RemoteWire::EncodeArguments(
        {QStringLiteral("0123456789") + sql, QStringLiteral("TF40110")});
    const RemoteWire::Answer answer = FeeLineAnswer(database, sample);
    return {static_cast<std::size_t>(request.size()),
            static_cast<std::size_t>(
                RemoteWire::EncodeResultSet(answer.fieldNames, answer.rows).size())};
}

std::unique_ptr<RawEngine> OpenRaw(const QString& connectionText) {
    const DirectConnectionSpec spec = ParseConnectionText(connectionText, QDir::currentPath());
    if (spec.driver == u"QSQLITE") return OpenRawSqlite(spec.databaseName);
    return OpenRawPostgres(QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
                               .arg(spec.host)
                               .arg(spec.port)
                               .arg(spec.databaseName, spec.user, spec.password));
}

// The statements a class choice needs: the roster, then the first student's month as stored
// (its received sums included) and fee lines.
QStringList ChainStatements(Gateway& db, const QString& feeMonth) {
    const SqlStatement roster = RosterStatement(Branch, LargeClass, feeMonth);
    db.OpenResultSet(roster);
    const StudentMonth first{LargeClass, feeMonth, db.ResultSet()->Field(0).toString()};
    db.ReleaseDataObjects();
    return Texts(SqlStatements{roster} + StudentMonthQueries(Branch, first) +
                 SqlStatements{FeeLineStatement(Branch, first)});
}

class FigureRun {
  public:
    FigureRun(bool large, bool remoteOnly) : large_(large), remoteOnly_(remoteOnly) {}

    void Engine(const char* engine, const QString& postgresAdmin) {
        std::printf("== %s: building the benchmark database\n", engine);
        std::fflush(stdout);
        BenchDatabase database(postgresAdmin);
        std::printf("   %lld TFT08 rows, %lld classes\n", database.FeeLineRows(),
                    database.Classes());
        if (remoteOnly_) return Remote(engine, database);
        Statements(engine, database);
        Save(engine, database);
        ClassMonth(engine, database);
        if (QString::fromLatin1(engine) == u"SQLite") {
            StartUpToWindow(database);
            Threads(database);
        }
        Remote(engine, database);
        if (large_) FlatCost(engine, postgresAdmin);
    }

    const QList<Figure>& Figures() const { return figures_; }

  private:
    void Add(Figure figure) {
        std::printf("   %-58s %10.1f %10.1f  %5.2f×\n", qUtf8Printable(figure.name),
                    figure.measured, figure.baseline, figure.Ratio());
        std::fflush(stdout);
        figures_.append(std::move(figure));
    }

    void Statements(const char* engine, BenchDatabase& database) {
        DirectGateway prepared(database.ConnectionText(), QDir::currentPath());
        DirectGateway asText(database.ConnectionText(), QDir::currentPath(),
                             DirectGateway::Statements::AsText);
        const std::unique_ptr<RawEngine> raw = OpenRaw(database.ConnectionText());
        const auto& samples = database.Samples();
        const QString e = QString::fromLatin1(engine);

        const auto perSample = [&](const QString& name,
                                   SqlStatement (*statement)(const QString&, const StudentMonth&)) {
            qsizetype a = 0, b = 0, c = 0;
            const auto [program, baseline] = MicrosecondsSideBySide(
                [&] { ReadAll(prepared, statement(Branch, samples[a++ % samples.size()])); },
                [&] { raw->Read(statement(Branch, samples[b++ % samples.size()]).Text()); }, 200);
            Add({QStringLiteral("%1 (%2)").arg(name, e), program, baseline, QStringLiteral("µs"),
                 1.5});
            const auto [before, baseline2] = MicrosecondsSideBySide(
                [&] { ReadAll(asText, statement(Branch, samples[c++ % samples.size()])); },
                [&] { raw->Read(statement(Branch, samples[b++ % samples.size()]).Text()); }, 200);
            Add({QStringLiteral("%1 (%2, no statement cache)").arg(name, e), before, baseline2,
                 QStringLiteral("µs"), 1.5});
        };
        perSample(QStringLiteral("fee lines of one student month"), &FeeLineStatement);
        perSample(QStringLiteral("received sums"), &StudentMonthPaymentsQuery);

        const auto same = [&](const QString& name, const SqlStatement& statement, int calls) {
            const QString sql = statement.Text();
            const auto [program, baseline] = MicrosecondsSideBySide(
                [&] { ReadAll(prepared, statement); }, [&] { raw->Read(sql); }, calls);
            Add({QStringLiteral("%1 (%2)").arg(name, e), program, baseline, QStringLiteral("µs"),
                 1.5});
            const auto [before, baseline2] = MicrosecondsSideBySide(
                [&] { ReadAll(asText, statement); }, [&] { raw->Read(sql); }, calls);
            Add({QStringLiteral("%1 (%2, no statement cache)").arg(name, e), before, baseline2,
                 QStringLiteral("µs"), 1.5});
        };
        same(QStringLiteral("roster of a 50-student class"),
             RosterStatement(Branch, LargeClass, database.FeeMonth()), 50);
        same(QStringLiteral("class list"), ClassListStatement(Branch, database.FeeMonth(), true),
             50);

        // A clerk chooses one class after another: each roster is of another class.
        QStringList classes;
        prepared.OpenResultSet(ClassListStatement(Branch, database.FeeMonth(), true));
        for (auto rs = prepared.ResultSet(); !rs->Eof(); rs->MoveNext())
            classes.append(rs->Field(0).toString());
        prepared.ReleaseDataObjects();
        qsizetype p = 0, r = 0;
        const auto roster = [&](qsizetype& at) {
            return RosterStatement(Branch, classes.at(at++ % classes.size()), database.FeeMonth());
        };
        const auto [rosters, rawRosters] = MicrosecondsSideBySide(
            [&] { ReadAll(prepared, roster(p)); }, [&] { raw->Read(roster(r).Text()); }, 50);
        Add({QStringLiteral("roster of each class in turn (%1)").arg(e), rosters, rawRosters,
             QStringLiteral("µs"), 1.5});

        BenchScreen choice(prepared, Branch, database.FeeMonth());
        const QStringList needed = ChainStatements(prepared, database.FeeMonth());
        const auto [program, baseline] =
            MicrosecondsSideBySide([&] { choice.Choose(LargeClass); },
                                   [&] {
                                       for (const QString& sql : needed) raw->Read(sql);
                                   },
                                   30);
        Add({QStringLiteral("class choice chain (%1)").arg(e), program, baseline,
             QStringLiteral("µs"), 1.5});
    }

    // The save of a student month of 30 lines beside the statements it ran, in one transaction.
    void Save(const char* engine, BenchDatabase& database) {
        DirectGateway db(database.ConnectionText(), QDir::currentPath());
        QStringList kinds;
        for (int n = 1; n <= FeeLineTable::MaxFeeLines; ++n) {
            kinds.append(QStringLiteral("P%1").arg(n, 2, 10, QLatin1Char('0')));
            db.ExecuteStatement(
                QStringLiteral("insert into TFC05 values ('%1', '%2', '費用', '%3', '1200')")
                    .arg(Branch, kinds.last())
                    .arg(1 + n % 3));
        }
        RecordingGateway recorder(db);
        BenchScreen screen(recorder, Branch, database.FeeMonth());
        screen.Choose(LargeClass);
        recorder.texts.clear();
        if (!screen.SaveLines(kinds)) {
            std::printf("   the save of 30 lines was refused\n");
            return;
        }
        const QStringList statements = recorder.texts;
        const std::unique_ptr<RawEngine> raw = OpenRaw(database.ConnectionText());
        const auto [program, baseline] =
            MicrosecondsSideBySide([&] { screen.SaveLines(kinds); },
                                   [&] {
                                       raw->Execute(QStringLiteral("BEGIN"));
                                       for (const QString& sql : statements) raw->Read(sql);
                                       raw->Execute(QStringLiteral("COMMIT"));
                                   },
                                   10);
        Add({QStringLiteral("save of 30 lines, beside its %1 statements in one transaction (%2)")
                 .arg(statements.size())
                 .arg(QString::fromLatin1(engine)),
             program, baseline, QStringLiteral("µs"), 1.5});
    }

    // The class overview's grid of the 50-student class and its copy from the previous month,
    // beside their goals (50 ms, 1 s).
    void ClassMonth(const char* engine, BenchDatabase& database) {
        DirectGateway db(database.ConnectionText(), QDir::currentPath());
        SeedPreviousMonth(db, database.FeeMonth());
        const QString e = QString::fromLatin1(engine);
        const auto none = [] {};
        Add({QStringLiteral("class grid of 50 students (%1), beside 50 ms").arg(e),
             MicrosecondsSideBySide(ClassGridLoad(db, database.FeeMonth()), none, 3, 11).first,
             50'000, QStringLiteral("µs"), 1.0});
        Add({QStringLiteral("copy of a 50-student class's month (%1), beside 1 s").arg(e),
             MicrosecondsSideBySide(ClassCopy(db, db, database.FeeMonth()), none, 1, 5).first,
             1'000'000, QStringLiteral("µs"), 1.0});
    }

    // From the start-up sequence (connection, test query, right check) to the loaded window
    // shown, beside a bare window given the same controls. Qt's own start is outside both.
    void StartUpToWindow(BenchDatabase& database) {
        QTemporaryDir dir;
        const QString appDir = dir.path() + u'/';
        QFile connect(dir.filePath(QStringLiteral("connect.TXT")));
        if (!connect.open(QIODevice::WriteOnly)) return;
        connect.write(database.ConnectionText().toUtf8() + "\r\n");
        connect.close();
        struct NoPerson : Dialogs {
            MsgAnswer Show(const QString&, const QString&, MsgIcon, MsgButtons) override {
                return MsgAnswer::No;
            }
        } person;
        const auto shown = [](QWidget& window) {
            window.show();
            QCoreApplication::processEvents();
        };
        const auto [program, bare] = MicrosecondsSideBySide(
            [&] {
                RunContext run;
                if (RunStartUp(run, QStringLiteral("TF40110"), QStringLiteral("demo x 01 y"),
                               appDir, person) != 0)
                    throw std::runtime_error("start-up failed on the benchmark database");
                frmTF40110 window(run, person, [] { return QDate(2025, 12, 15); });
                window.Load();
                shown(window);
            },
            [&] {
                QMainWindow window;
                BuildScreenWidgets(window);
                shown(window);
            },
            3, 11);
        Add({QStringLiteral("start-up to the window shown, beside a bare window of the same "
                            "controls"),
             program, bare, QStringLiteral("µs"), 1.5});
    }

    // Each thread holds its own connection, as the service's workers do.
    void Threads(BenchDatabase& database) {
        const QString text = database.ConnectionText();
        const QList<StudentMonth> samples = database.Samples();
        const auto makeCall = [&] {
            return FeeLineCalls(std::make_shared<DirectGateway>(text, QDir::currentPath()),
                                samples);
        };
        const double one = CallsPerSecond(1, makeCall);
        const double eight = CallsPerSecond(8, makeCall);
        Add({QStringLiteral("8 threads through the direct gateway, beside 1 (SQLite)"), eight, one,
             QStringLiteral("calls/s"), 1.0, true});
    }

    void Remote(const char* engine, BenchDatabase& database) {
        // The SQLite rows keep the names they were first printed under.
        const QString over = QString::fromLatin1(engine) == u"SQLite"
                                 ? QString()
                                 : QStringLiteral(" (%1)").arg(QString::fromLatin1(engine));
        QTemporaryDir dir;
        const QString appDir = dir.filePath(QStringLiteral("EXEFILE")) + u'/';
        QDir().mkpath(appDir);
        const QString keyPath = KeyFilePath(appDir);
        QDir().mkpath(QFileInfo(keyPath).path());
        QFile key(keyPath);
        if (!key.open(QIODevice::WriteOnly) ||
            key.write(Big5::Encode(QStringLiteral("收費Key-0427\r\nTF40110\r\n"))) <= 0)
            return;
        key.close();
        ServiceSettings settings;
        settings.port = 0;
        settings.databaseText = database.ConnectionText();
        settings.keyFilePath = keyPath;
        settings.appDir = appDir;
        RemoteService service(settings);
        if (!service.Start().isEmpty()) return;
        struct NoPerson : Dialogs {
            MsgAnswer Show(const QString&, const QString&, MsgIcon, MsgButtons) override {
                return MsgAnswer::Ok;
            }
        } person;

        const QList<StudentMonth> samples = database.Samples();
        for (Figure& figure : WireJsonFigures(FeeLineAnswer(database, samples.first())))
            Add(std::move(figure));
        const auto direct = [&] {
            return FeeLineCalls(
                std::make_shared<DirectGateway>(database.ConnectionText(), QDir::currentPath()),
                samples);
        };
        {
            // The floor: the same call's statement run by the least HTTP server there is, with
            // the request and the answer of the real call's sizes.
            const auto [requestBytes, answerBytes] = CallSizes(database, samples.first());
            HttpFloor floor(direct, requestBytes, answerBytes);
            const auto [floored, baseline] =
                MicrosecondsSideBySide([&] { floor.Call(); }, direct(), 100);
            Add({QStringLiteral("the same call through a minimal HTTP/1.1 server (the floor), "
                                "beside direct") +
                     over,
                 floored, baseline, QStringLiteral("µs"), 3.0});
            const auto [remote, floorAgain] = MicrosecondsSideBySide(
                FeeLineCalls(OpenRemoteGateway(service.Address(), appDir, person), samples),
                [&] { floor.Call(); }, 100);
            Add({QStringLiteral("one remote fee-line call, beside the floor") + over, remote,
                 floorAgain, QStringLiteral("µs"), 1.5});
            const auto remoteCall =
                FeeLineCalls(OpenRemoteGateway(service.Address(), appDir, person), samples);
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
            const auto [program, baseline] = MicrosecondsSideBySide(
                FeeLineCalls(OpenRemoteGateway(service.Address(), appDir, person), samples),
                direct(), 100);
            Add({QStringLiteral("one remote fee-line call over loopback, beside direct") + over,
                 program, baseline, QStringLiteral("µs"), 3.0});
        }
        if (!remoteOnly_) {
            // The previous month was given its lines by ClassMonth on this database.
            const std::unique_ptr<Gateway> remote =
                OpenRemoteGateway(service.Address(), appDir, person);
            DirectGateway direct(database.ConnectionText(), QDir::currentPath());
            Add({QStringLiteral("copy of a 50-student class's month (remote, SQLite), beside 3 s"),
                 MicrosecondsSideBySide(
                     ClassCopy(*remote, direct, database.FeeMonth()), [] {}, 1, 5)
                     .first,
                 3'000'000, QStringLiteral("µs"), 1.0});
        }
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
        BenchDatabase small(postgresAdmin, SmallShape);
        BenchDatabase large(postgresAdmin, LargeShape);
        std::printf("   small: %lld TFT08 rows, %lld classes; large: %lld rows, %lld classes\n",
                    small.FeeLineRows(), small.Classes(), large.FeeLineRows(), large.Classes());
        DirectGateway smallDb(small.ConnectionText(), QDir::currentPath());
        DirectGateway largeDb(large.ConnectionText(), QDir::currentPath());
        const QString e = QString::fromLatin1(engine);
        const QString month = small.FeeMonth();
        const QString sizes = QStringLiteral("%1 k rows / %2 classes beside %3 k / %4")
                                  .arg(large.FeeLineRows() / 1000)
                                  .arg(large.Classes())
                                  .arg(small.FeeLineRows() / 1000)
                                  .arg(small.Classes());
        const SqlStatement classList = ClassListStatement(Branch, month, true);
        const auto [listLarge, listSmall] = MicrosecondsSideBySide(
            [&] { ReadAll(largeDb, classList); }, [&] { ReadAll(smallDb, classList); }, 50);
        Add({QStringLiteral("class list at %1 (%2)").arg(sizes, e), listLarge, listSmall,
             QStringLiteral("µs"), 1.2});
        const SqlStatement roster = RosterStatement(Branch, LargeClass, month);
        const auto [rosterLarge, rosterSmall] = MicrosecondsSideBySide(
            [&] { ReadAll(largeDb, roster); }, [&] { ReadAll(smallDb, roster); }, 50);
        Add({QStringLiteral("roster at %1 (%2)").arg(sizes, e), rosterLarge, rosterSmall,
             QStringLiteral("µs"), 1.2});
        BenchScreen largeChoice(largeDb, Branch, month);
        BenchScreen smallChoice(smallDb, Branch, month);
        const auto [chainLarge, chainSmall] = MicrosecondsSideBySide(
            [&] { largeChoice.Choose(LargeClass); }, [&] { smallChoice.Choose(LargeClass); }, 30);
        Add({QStringLiteral("class choice chain at %1 (%2)").arg(sizes, e), chainLarge, chainSmall,
             QStringLiteral("µs"), 1.2});
        const StudentMonth student = small.Samples().first();
        const SqlStatement feeLines = FeeLineStatement(Branch, student);
        const auto [linesLarge, linesSmall] = MicrosecondsSideBySide(
            [&] { ReadAll(largeDb, feeLines); }, [&] { ReadAll(smallDb, feeLines); }, 200);
        Add({QStringLiteral("fee lines at %1 (%2)").arg(sizes, e), linesLarge, linesSmall,
             QStringLiteral("µs"), 1.2});
        SeedPreviousMonth(largeDb, month);
        SeedPreviousMonth(smallDb, month);
        const auto [gridLarge, gridSmall] = MicrosecondsSideBySide(
            ClassGridLoad(largeDb, month), ClassGridLoad(smallDb, month), 3, 11);
        Add({QStringLiteral("class grid of 50 students at %1 (%2)").arg(sizes, e), gridLarge,
             gridSmall, QStringLiteral("µs"), 1.2});
        const auto [copyLarge, copySmall] = MicrosecondsSideBySide(
            ClassCopy(largeDb, largeDb, month), ClassCopy(smallDb, smallDb, month), 1, 7);
        Add({QStringLiteral("copy of a 50-student class's month at %1 (%2)").arg(sizes, e),
             copyLarge, copySmall, QStringLiteral("µs"), 1.2});
    }

    bool large_;
    bool remoteOnly_;
    QList<Figure> figures_;
};

}  // namespace

int main(int argc, char** argv) {
    SwitchOffSqliteMemoryStatistics();
    // The screen's logic sets the busy pointer: it needs an application, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The offscreen platform says at every window that it cannot size it like a desktop.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
        if (!message.contains(QLatin1String("propagateSizeHints")))
            std::fprintf(stderr, "%s\n", qUtf8Printable(message));
    });
    FigureRun run(!app.arguments().contains(QStringLiteral("--no-large")),
                  app.arguments().contains(QStringLiteral("--remote-only")));
    try {
        run.Engine("SQLite", {});
        if (const QString server = qEnvironmentVariable("TF_TEST_PG"); !server.isEmpty())
            run.Engine("PostgreSQL", server);
        else
            std::printf("== PostgreSQL skipped: TF_TEST_PG names no server\n");
    } catch (const DbError& e) {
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

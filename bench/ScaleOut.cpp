// A city's branches on one PostgreSQL: copies of TF-service before it, clerks of every branch
// working at once through the programs' own logic over the remote mode. Not part of the tests.
//
// clang-format off
//   export TF_TEST_PG="Provider=PostgreSQL;Host=...;Port=...;Database=postgres;User ID=postgres;Password="
//   build-release/EXEFILE/tf_scaleout [--seconds 20] [--instances 1,2,4] [--clerks 200]
//       [--pause-ms 0] [--branches 100] [--workers 8] [--first-port 18471]
// clang-format on
//
// Prints calls/s, each kind of work's median and 99th percentile, the writes refused and
// retried, where the CPU went, and the check of the tables against every write the clerks were
// told was done. Ends with status 1 when a goal is missed, 2 when it cannot run.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "ScaleOutDatabase.h"
#include "ScaleOutReport.h"
#include "ScaleOutRun.h"
#include "WriteCheck.h"
#include "WriteLedger.h"

namespace {

QString Option(QCommandLineParser& parser, const char* name, const char* fallback,
               const char* about) {
    parser.addOption({QString::fromLatin1(name), QString::fromLatin1(about),
                      QStringLiteral("value"), QString::fromLatin1(fallback)});
    return QString::fromLatin1(name);
}

// The clerks' installation: EXEFILE/ and the key in Report/Enc.rpt.
bool MakeInstallation(const QTemporaryDir& dir) {
    QDir(dir.path()).mkpath(QStringLiteral("EXEFILE"));
    QDir(dir.path()).mkpath(QStringLiteral("Report"));
    QFile key(dir.filePath(QStringLiteral("Report/Enc.rpt")));
    return key.open(QIODevice::WriteOnly) && key.write("scale-out key\n") > 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QString seconds = Option(parser, "seconds", "20", "seconds of work per run");
    const QString pause = Option(parser, "pause-ms", "0",
                                 "a clerk's mean pause between two pieces of work (0: none)");
    const QString instances = Option(parser, "instances", "1,2,4", "service copies of each run");
    const QString clerks = Option(parser, "clerks", "200", "clerks working at once");
    const QString branches = Option(parser, "branches", "100", "branches of the database");
    const QString workers = Option(parser, "workers", "8", "workers of each service");
    const QString firstPort = Option(parser, "first-port", "18471", "port of the first service");
    parser.process(app);

    const QString admin = qEnvironmentVariable("TF_TEST_PG");
    QTemporaryDir dir;
    if (admin.isEmpty() || !MakeInstallation(dir)) {
        std::fprintf(stderr, "TF_TEST_PG names no PostgreSQL server to run on\n");
        return 2;
    }
    std::printf("making the database of %d branches ...\n", parser.value(branches).toInt());
    std::fflush(stdout);
    ScaleOutDatabase database(admin, parser.value(branches).toInt());

    ScaleOutSetup setup;
    setup.serviceProgram = QStringLiteral(TF_SERVICE_PROGRAM);
    setup.serviceArguments = {QStringLiteral("--database"), database.ServiceText(),
                              QStringLiteral("--key-file"), dir.filePath("Report/Enc.rpt"),
                              QStringLiteral("--workers"),  parser.value(workers)};
    setup.firstPort = parser.value(firstPort).toInt();
    setup.appDir = dir.filePath(QStringLiteral("EXEFILE")) + u'/';
    setup.branches = database.Branches();
    setup.clerks = parser.value(clerks).toInt();
    setup.seconds = parser.value(seconds).toDouble();
    setup.pause = std::chrono::milliseconds(parser.value(pause).toInt());
    setup.saveMonth = database.SaveMonth();
    setup.paymentMonth = database.PaymentMonth();
    setup.feeKinds = database.FeeKinds();
    setup.clerkPrefix = QStringLiteral("sc");
    std::printf(
        "%lld fee lines, %lld classes; before the runs %ld fee ways not summed, %ld not "
        "paid as their payments\n",
        database.FeeLineRows(), database.Classes(), WaysNotSummed(database.Db()),
        WaysNotPaid(database.Db()));

    WriteLedger ledger;
    QList<ScaleOutFigures> runs;
    for (const QString& count : parser.value(instances).split(u',')) {
        std::printf("%d clerks, %d service copies, %g s ...\n", setup.clerks, count.toInt(),
                    setup.seconds);
        std::fflush(stdout);
        runs.append(RunClerks(setup, int(runs.size()) + 1, count.toInt(), ledger, database.Db()));
        PrintRun(runs.last());
    }
    const WriteCheck check = CheckWrites(database.Db(), ledger, setup.clerkPrefix, setup.feeKinds);
    PrintCheck(check);
    return PrintGoals(runs, check, setup.pause.count() > 0) ? 0 : 1;
}

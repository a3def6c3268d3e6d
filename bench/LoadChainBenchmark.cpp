/*
 * Times two queries with Google Benchmark: the fee lines of one student month and the roster of a
 * large class. Both go through the database's gateway and are read to the last field, so the time
 * covers fetching as well as executing. They share one database, built when the first benchmark
 * asks for it, and report its row count beside their times.
 */
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "BenchDatabase.h"
#include "ClassLists.h"
#include "ClassRoster.h"
#include "FeeLineStatements.h"
#include "FeeLines.h"

namespace {

BenchDatabase& Database() {
    // The library may call a benchmark function several times to settle its iteration count; the
    // static is built once and serves all those calls.
    static BenchDatabase database;
    return database;
}

// Opens, reads to the end and releases, as the screen does with every query.
qint64 ReadAll(Gateway& db, const SqlStatement& statement) {
    db.OpenResultSet(statement);
    qint64 fields = 0;
    for (auto rs = db.ResultSet(); !rs->Eof(); rs->MoveNext())
        for (int i = 0; i < rs->FieldNames().size(); ++i) fields += rs->Field(i).isNull() ? 0 : 1;
    db.ReleaseDataObjects();
    return fields;
}

void FeeLineStatementOfAStudentMonth(benchmark::State& state) {
    BenchDatabase& database = Database();
    const auto& samples = database.Samples();
    qsizetype next = 0;
    for (auto _ : state) {
        // The key moves on at each iteration and starts over after the last sample, so the time is
        // not that of one repeated month.
        const StudentMonth& key = samples[next++ % samples.size()];
        benchmark::DoNotOptimize(ReadAll(
            database.Db(), FeeLineStatement(QString::fromLatin1(BenchDatabase::Branch), key)));
    }
    state.counters["TFT08 rows"] = static_cast<double>(database.FeeLineRows());
}
BENCHMARK(FeeLineStatementOfAStudentMonth)->Unit(benchmark::kMicrosecond);

void RosterStatementOfFiftyStudents(benchmark::State& state) {
    BenchDatabase& database = Database();
    const SqlStatement statement =
        RosterStatement(QString::fromLatin1(BenchDatabase::Branch),
                        QString::fromLatin1(BenchDatabase::LargeClassKey), database.FeeMonth());
    for (auto _ : state) benchmark::DoNotOptimize(ReadAll(database.Db(), statement));
    state.counters["TFT08 rows"] = static_cast<double>(database.FeeLineRows());
}
BENCHMARK(RosterStatementOfFiftyStudents)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

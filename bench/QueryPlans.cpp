// Prints the query plan of every statement of the load chain (class list, roster, fee lines,
// received sums) on the benchmark database: SQLite always, PostgreSQL when TF_TEST_PG names a
// server. With --check it fails when a plan reads a large table from end to end instead of
// looking rows up by an index. The data spans many branches, as a school's shared database does.
#include <QCoreApplication>
#include <QRegularExpression>
#include <cstdio>

#include "BenchDatabase.h"
#include "ClassLists.h"
#include "ClassRoster.h"
#include "FeeLineStatements.h"
#include "FeeLines.h"
#include "MonthLines.h"
#include "PeriodSelection.h"
#include "data/DbError.h"

namespace {

const BenchShape PlanShape{{4, 24}, 25};

struct Statement {
    const char* name;
    SqlStatement sql;
};

QList<Statement> LoadChain(const BenchDatabase& database) {
    const QString branch = QString::fromLatin1(BenchDatabase::Branch);
    const StudentMonth& student = database.Samples().first();
    return {
        {"class list (on roll)", ClassListStatement(branch, database.FeeMonth(), true)},
        {"class list (closed)", ClassListStatement(branch, database.FeeMonth(), false)},
        {"roster of 50 students",
         RosterStatement(branch, QString::fromLatin1(BenchDatabase::LargeClassKey),
                         database.FeeMonth())},
        {"fee lines", FeeLineStatement(branch, student)},
        {"student month's lines as stored", StudentMonthLinesQuery(branch, student)},
        {"student month's summary rows", StudentMonthSummaryQuery(branch, student)},
        {"student month's payments (received sums)", StudentMonthPaymentsQuery(branch, student)},
        {"a student month's lines with their kinds (class overview)",
         MonthLinesStatement(branch, student)},
    };
}

QStringList Plan(Gateway& db, const QString& explain, const Statement& statement) {
    QString sql = explain + statement.sql.Text();
    db.OpenResultSet(sql);
    QStringList lines;
    for (auto rs = db.ResultSet(); !rs->Eof(); rs->MoveNext())
        lines.append(rs->Field(rs->FieldNames().size() - 1).toString());
    db.ReleaseDataObjects();
    return lines;
}

// A whole-table read of one of the tables that grow with the school's history.
bool ReadsLargeTableWhole(const QString& line) {
    static const QRegularExpression sqliteScan(
        QStringLiteral("^\\s*SCAN (TFT08|TFT02|TFM05|TFM01|TFM02|TFT09)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression postgresScan(
        QStringLiteral("Seq Scan on (tft08|tft02|tfm05|tfm01|tfm02|tft09)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return sqliteScan.match(line).hasMatch() || postgresScan.match(line).hasMatch();
}

int PrintPlans(const char* engine, BenchDatabase& database, const QString& explain) {
    std::printf("== %s, %lld TFT08 rows, %lld classes\n", engine, database.FeeLineRows(),
                database.Classes());
    int faults = 0;
    for (const Statement& statement : LoadChain(database)) {
        std::printf("-- %s\n", statement.name);
        for (const QString& line : Plan(database.Db(), explain, statement)) {
            const bool fault = ReadsLargeTableWhole(line);
            faults += fault ? 1 : 0;
            std::printf("   %s%s\n", qUtf8Printable(line), fault ? "   <-- whole table" : "");
        }
    }
    return faults;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool check = app.arguments().contains(QStringLiteral("--check"));
    try {
        int faults = 0;
        {
            BenchDatabase sqlite({}, PlanShape);
            faults += PrintPlans("SQLite", sqlite, QStringLiteral("EXPLAIN QUERY PLAN "));
        }
        if (const QString server = qEnvironmentVariable("TF_TEST_PG"); !server.isEmpty()) {
            BenchDatabase postgres(server, PlanShape);
            faults += PrintPlans("PostgreSQL", postgres, QStringLiteral("EXPLAIN "));
        } else {
            std::printf("== PostgreSQL skipped: TF_TEST_PG names no server\n");
        }
        return check && faults > 0 ? 1 : 0;
    } catch (const DbError& e) {
        std::fprintf(stderr, "database error %d: %s\n", e.Number(),
                     qUtf8Printable(e.Description()));
        return 1;
    }
}

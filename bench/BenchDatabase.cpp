/*
 * Builds a filled benchmark database, on SQLite or on a PostgreSQL database created for the run,
 * and drops the latter at the end. The constructor does all the work in a fixed order: connection
 * text, schema, demo rows, the large class, the branch copies, then after the commit the counts,
 * the statistics and the samples that the accessors hand out. The later steps select from rows the
 * earlier ones wrote, so the order matters.
 */
#include "BenchDatabase.h"

#include <QCoreApplication>
#include <QDate>
#include <QRegularExpression>

#include "DemoData.h"
#include "DemoSchema.h"
#include "RowWriter.h"
#include "data/DirectGateway.h"

namespace {

// Fixed, so that the generated data does not depend on the day of the run. FeeMonth() returns the
// month of this date as a literal, and the two must change together.
const QDate BenchToday(2025, 12, 15);

// The tables that hold a branch's own rows.
const char* const BranchTables[] = {"TFM01", "TFM02", "TFT02", "TFC05",
                                    "TFT08", "TFM05", "TFM06", "TFT09"};

// Collects the first field of every row as text. No rows give an empty list, which the counting
// callers turn into 0 through value(0).
QStringList Column(Gateway& db, const QString& statement) {
    QString sql = statement;
    db.OpenResultSet(sql);
    QStringList values;
    for (auto rs = db.ResultSet(); !rs->Eof(); rs->MoveNext())
        values.append(rs->Field(0).toString());
    db.ReleaseDataObjects();
    return values;
}

}  // namespace

BenchDatabase::BenchDatabase(const QString& postgresAdminText, const BenchShape& shape) {
    const QString appDir = dir_.path() + u'/';
    QString text = QStringLiteral("Provider=SQLite;Data Source=") + dir_.filePath("bench.db");
    if (!postgresAdminText.isEmpty()) {
        admin_ = std::make_unique<DirectGateway>(postgresAdminText, appDir);
        static int made = 0;  // several may be open at once
        // The process id keeps parallel runs apart and the counter the databases of one run:
        // process 4711 makes tf_bench_4711_1, then tf_bench_4711_2.
        dropName_ =
            QStringLiteral("tf_bench_%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
        // Process ids come round again, so a database of this name may be left from an earlier
        // run, and CREATE DATABASE would fail on it.
        admin_->ExecuteStatement(QStringLiteral("DROP DATABASE IF EXISTS ") + dropName_);
        admin_->ExecuteStatement(QStringLiteral("CREATE DATABASE ") + dropName_);
        // Only the value up to the next semicolon is swapped; server and login stay those of the
        // admin text. The admin text must have a Database= part, as replace leaves a text without
        // one unchanged.
        text = QString(postgresAdminText)
                   .replace(QRegularExpression(QStringLiteral("Database=[^;]*"),
                                               QRegularExpression::CaseInsensitiveOption),
                            QStringLiteral("Database=") + dropName_);
    }
    text_ = text;
    CreateSqliteFile(text_, appDir);
    db_ = std::make_unique<DirectGateway>(text, appDir);
    // One transaction around schema and rows spares a commit for each statement.
    db_->BeginTransaction();
    CreateDemoSchema(*db_, admin_ != nullptr);
    WriteDemoData(*db_, BenchToday, shape.scale);
    AddLargeClass();
    CopyToBranches(shape.branches);
    // PostgreSQL refuses VACUUM inside a transaction block, so the commit has to come before the
    // statistics below.
    db_->CommitTransaction();
    feeLineRows_ = Column(*db_, QStringLiteral("SELECT COUNT(*) FROM TFT08")).value(0).toLongLong();
    classes_ = Column(*db_, QStringLiteral("SELECT COUNT(*) FROM TFM02")).value(0).toLongLong();
    // A freshly loaded PostgreSQL database is vacuumed as well: else the first reads write every
    // row's hint bits and the autovacuum starts in the middle of the measurements.
    db_->ExecuteStatement(admin_ ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
    PickSamples();
}

BenchDatabase::~BenchDatabase() {
    // The run's gateway goes first: PostgreSQL refuses to drop a database that still has
    // connections. Further ones opened from ConnectionText() must be closed by then too.
    db_.reset();
    if (admin_) admin_->ExecuteStatement(QStringLiteral("DROP DATABASE IF EXISTS ") + dropName_);
}

// Needs the demo rows in place, since it enrols the 50 highest student numbers of TFM01. With
// fewer students stored the class would be smaller and ClassGridLoad, which demands 50, would
// throw.
void BenchDatabase::AddLargeClass() {
    RowWriter classes(*db_, QStringLiteral("TFM02"),
                      {"BRANCH", "CLASS_KEY", "CLASS_NAME_CHI", "CLASS_NO", "CLASS_YEAR", "ST_DATE",
                       "END_DATE", "STATUS_CODE"});
    classes.Add({QString::fromLatin1(Branch), QString::fromLatin1(LargeClassKey),
                 QStringLiteral("全民英檢衝刺班"), QStringLiteral("BIG50"), QStringLiteral("114"),
                 QStringLiteral("20250901"), QString(), QStringLiteral("1")});
    classes.Flush();
    RowWriter enrolments(
        *db_, QStringLiteral("TFT02"),
        {"BRANCH", "CLASS_NO", "STUD_NO", "ST_DATE", "STATUS_CODE", "UPDATE_DATE"});
    const QStringList students =
        Column(*db_, QStringLiteral("SELECT STUD_NO FROM TFM01 ORDER BY STUD_NO DESC LIMIT 50"));
    for (const QString& student : students)
        enrolments.Add({QString::fromLatin1(Branch), QString::fromLatin1(LargeClassKey), student,
                        QStringLiteral("20250901"), QStringLiteral("0"), QString()});
    enrolments.Flush();
}

// One statement per table copies the run's branch to every other branch code at once.
void BenchDatabase::CopyToBranches(int branches) {
    if (branches <= 1) return;
    db_->ExecuteStatement(QStringLiteral("CREATE TABLE BENCH_BRANCHES (CODE VARCHAR(10))"));
    RowWriter codes(*db_, QStringLiteral("BENCH_BRANCHES"), {"CODE"});
    // The count includes the run's own branch: 3 gives the two codes B0001 and B0002.
    for (int n = 1; n < branches; ++n)
        codes.Add({QStringLiteral("B%1").arg(n, 4, 10, QLatin1Char('0'))});
    codes.Flush();
    for (const char* table : BranchTables) {
        // The condition matches no row, but the empty result still carries the column names, so
        // the copy follows the schema without a column list of its own.
        QString sql = QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(QLatin1String(table));
        db_->OpenResultSet(sql);
        QStringList columns = db_->ResultSet()->FieldNames();
        db_->ReleaseDataObjects();
        for (QString& column : columns)
            column = column.compare(u"BRANCH", Qt::CaseInsensitive) == 0
                         ? QStringLiteral("N.CODE")
                         : QStringLiteral("T.") + column;
        // The join has no condition, so each row of the run's branch appears once per code: 1,000
        // rows and 3 codes insert 3,000. The INSERT names no columns, so the select list must keep
        // the table's column order.
        db_->ExecuteStatement(
            QStringLiteral("INSERT INTO %1 SELECT %2 FROM %1 T, BENCH_BRANCHES N "
                           "WHERE T.BRANCH='%3'")
                .arg(QLatin1String(table), columns.join(u','), QLatin1String(Branch)));
    }
}

void BenchDatabase::PickSamples() {
    // Every 997th student month with lines: a spread that no cache holds entirely.
    QString sql = QStringLiteral(
        "SELECT CLASS_NO, FEE_YM, STUD_NO FROM TFT08 WHERE BRANCH = '01' AND DATA_SEQ = '0001' "
        "ORDER BY BRANCH, STUD_NO, CLASS_NO, FEE_YM");
    db_->OpenResultSet(sql);
    int n = 0;
    // Row 0 is taken too, so any stored month yields a sample: 2,000 rows give rows 0, 997 and
    // 1994. The filter on DATA_SEQ counts a month once, however many lines it has.
    for (auto rs = db_->ResultSet(); !rs->Eof(); rs->MoveNext(), ++n)
        if (n % 997 == 0)
            samples_.append(
                {rs->Field(0).toString(), rs->Field(1).toString(), rs->Field(2).toString()});
    db_->ReleaseDataObjects();
}

/*
 * Command-line program that fills an empty database with demo data. It checks the arguments, opens
 * the database, then creates the tables and writes the rows in one transaction. The row counts go
 * to standard output, errors and the usage text to standard error. The exit code is 0 on success,
 * 1 when the work fails and 2 on wrong usage.
 */
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <cstdio>
#include <exception>

#include "DemoData.h"
#include "DemoSchema.h"
#include "data/DbError.h"
#include "data/DirectGateway.h"
#include "startup/RuntimeFolder.h"

namespace {

int Usage() {
    std::fputs(
        "usage: TF40110-demodata \"<connection text>\" [--today YYYYMMDD]\n"
        "Creates the tables in an empty database and fills them with demo data dated around\n"
        "today (or the given day). A relative SQLite path is relative to the current folder.\n",
        stderr);
    return 2;
}

void Fail(const QString& text) {
    std::fprintf(stderr, "TF40110-demodata: %s\n", qUtf8Printable(text));
}

}  // namespace

int main(int argc, char** argv) {
    ProvideRuntimeFolder();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QDate today = QDate::currentDate();
    if (args.size() == 3 && args[1] == u"--today")
        today = QDate::fromString(args[2], QStringLiteral("yyyyMMdd"));
    else if (args.size() != 1)
        return Usage();
    // A text that is no date, such as 20250231, gives an invalid QDate and ends here, before a
    // database is touched.
    if (!today.isValid()) return Usage();

    try {
        CreateSqliteFile(args[0], QDir::currentPath() + QDir::separator());
        DirectGateway db(args[0], QDir::currentPath() + QDir::separator());
        db.BeginTransaction();
        CreateDemoSchema(db, db.DriverName() == u"QPSQL");
        const DemoCounts counts = WriteDemoData(db, today);
        // An exception from the schema or the data skips this commit and goes to the handlers
        // below, which lead to exit code 1.
        db.CommitTransaction();
        std::printf(
            "demo data around %s: %lld classes, %lld students, %lld enrolments, "
            "%lld fee lines, %lld payments\n",
            qUtf8Printable(today.toString(Qt::ISODate)), counts.classes, counts.students,
            counts.enrolments, counts.feeLines, counts.payments);
        return 0;
    } catch (const DbError& e) {
        Fail(QStringLiteral("database error %1: %2").arg(e.Number()).arg(e.Description()));
    } catch (const std::exception& e) {
        Fail(QString::fromUtf8(e.what()));
    }
    return 1;
}

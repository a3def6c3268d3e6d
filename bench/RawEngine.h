#pragma once

#include <QString>
#include <QStringList>
#include <memory>

// The baseline a figure is measured against: the engine's own client library running the same
// statement text (its ODBC escapes translated as the program translates them), prepared once
// per text and run again, every value read as the engine gives it. Nothing of the program's
// layers is in between.
class RawEngine {
  public:
    virtual ~RawEngine() = default;
    // Runs a query and reads all of its rows; answers the bytes read, so nothing is skipped.
    virtual long long Read(const QString& sql) = 0;
    // Runs a statement that returns no rows, such as BEGIN and COMMIT, without preparing it.
    virtual void Execute(const QString& sql) = 0;
    // Runs a query as Read does and keeps its rows as Qt values, one QVariant each in a row
    // vector (texts as QString), as any reader of a result set of Qt values must: the floor of
    // the program's design beside the engine's own client.
    virtual long long ReadAsQtValues(const QString& sql) = 0;
    // Runs the statements in order, each read whole, in one exchange with the engine where its
    // client library can send them all before the first answer (libpq's pipeline).
    virtual void ReadBatch(const QStringList& sqls) {
        for (const QString& sql : sqls) Read(sql);
    }
};

// On an SQLite database file, through the sqlite3 C interface.
std::unique_ptr<RawEngine> OpenRawSqlite(const QString& path);
// On a PostgreSQL server, through libpq; the connection text is a libpq one.
std::unique_ptr<RawEngine> OpenRawPostgres(const QString& conninfo);

/*
 * Runs statements on a PostgreSQL server directly through libpq and counts what comes back. A
 * query's text is looked up in a cache of server-side prepared statements, filled on first use,
 * and then run by name, singly or as a pipelined batch; both ways end in the same routine that
 * reads and frees the result. The cached names hold only on the one connection the object keeps.
 * Errors that libpq reports are thrown as std::runtime_error with its message.
 */
#include <libpq-fe.h>

#include <QHash>
#include <stdexcept>

#include "RawEngine.h"
#include "data/EscapeTranslator.h"

namespace {

class RawPostgres final : public RawEngine {
  public:
    explicit RawPostgres(const QString& conninfo)
        : connection_(PQconnectdb(conninfo.toUtf8().constData())) {
        if (PQstatus(connection_) != CONNECTION_OK)
            throw std::runtime_error(PQerrorMessage(connection_));
    }
    ~RawPostgres() override { PQfinish(connection_); }

    long long Read(const QString& sql) override {
        const QByteArray& name = Prepared(sql);
        return ReadResult(
            PQexecPrepared(connection_, name.constData(), 0, nullptr, nullptr, nullptr, 0));
    }

    // Only the SQLite figures are held beside this floor.
    long long ReadAsQtValues(const QString& sql) override { return Read(sql); }

    void ReadBatch(const QStringList& sqls) override {
        // All texts are prepared before pipeline mode begins, because libpq refuses the blocking
        // PQprepare inside it. The names are copied, since a reference into the hash may not
        // survive the next insertion.
        QList<QByteArray> names;
        for (const QString& sql : sqls) names.append(Prepared(sql));
        if (PQenterPipelineMode(connection_) != 1)
            throw std::runtime_error(PQerrorMessage(connection_));
        for (const QByteArray& name : std::as_const(names))
            if (PQsendQueryPrepared(connection_, name.constData(), 0, nullptr, nullptr, nullptr,
                                    0) != 1)
                throw std::runtime_error(PQerrorMessage(connection_));
        if (PQpipelineSync(connection_) != 1) throw std::runtime_error(PQerrorMessage(connection_));
        // Answers arrive in the order sent, and each must be taken off the connection before the
        // next; the sync result follows the last one.
        for (qsizetype i = 0; i < names.size(); ++i) {
            ReadResult(PQgetResult(connection_));
            PQgetResult(connection_);  // the null that ends each statement's results
        }
        PGresult* sync = PQgetResult(connection_);
        const bool synced = PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
        PQclear(sync);
        if (!synced || PQexitPipelineMode(connection_) != 1)
            throw std::runtime_error(PQerrorMessage(connection_));
    }

    void Execute(const QString& sql) override {
        PGresult* result = PQexec(connection_, sql.toUtf8().constData());
        // A statement that returns rows would give PGRES_TUPLES_OK and so throw here.
        const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        const std::string why = PQresultErrorMessage(result);
        PQclear(result);
        if (!ok) throw std::runtime_error(why);
    }

  private:
    // Takes ownership of the result and clears it on both paths, so the error message is copied
    // first. A null or an empty text counts 0, and "abc" counts 4: its length and one more for a
    // nonzero first byte.
    long long ReadResult(PGresult* result) {
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            const std::string why = PQresultErrorMessage(result);
            PQclear(result);
            throw std::runtime_error(why);
        }
        long long bytes = 0;
        for (int row = 0, rows = PQntuples(result); row < rows; ++row)
            for (int field = 0, fields = PQnfields(result); field < fields; ++field)
                // A raw client reads the text where libpq keeps it.
                if (!PQgetisnull(result, row, field))
                    bytes += PQgetlength(result, row, field) +
                             (PQgetvalue(result, row, field)[0] != 0 ? 1 : 0);
        PQclear(result);
        return bytes;
    }

    const QByteArray& Prepared(const QString& sql) {
        QByteArray& name = names_[sql];
        if (name.isEmpty()) {
            // The new entry is already counted in the hash, so the first text becomes raw1 and the
            // second raw2.
            name = "raw" + QByteArray::number(names_.size());
            PGresult* result = PQprepare(
                connection_, name.constData(),
                TranslateOdbcEscapes(sql, SqlDialect::Postgres).toUtf8().constData(), 0, nullptr);
            const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
            const std::string why = PQresultErrorMessage(result);
            PQclear(result);
            if (!ok) {
                // If the entry stayed, the next call would find its name and run a statement the
                // server never prepared.
                names_.remove(sql);
                throw std::runtime_error(why);
            }
        }
        return name;
    }

    PGconn* connection_;
    QHash<QString, QByteArray> names_;
};

}  // namespace

std::unique_ptr<RawEngine> OpenRawPostgres(const QString& conninfo) {
    return std::make_unique<RawPostgres>(conninfo);
}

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
        PGresult* result =
            PQexecPrepared(connection_, name.constData(), 0, nullptr, nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            const std::string why = PQresultErrorMessage(result);
            PQclear(result);
            throw std::runtime_error(why);
        }
        long long bytes = 0;
        for (int row = 0, rows = PQntuples(result); row < rows; ++row)
            for (int field = 0, fields = PQnfields(result); field < fields; ++field)
                if (!PQgetisnull(result, row, field))
                    bytes += std::string(PQgetvalue(result, row, field),
                                         static_cast<size_t>(PQgetlength(result, row, field)))
                                 .size();
        PQclear(result);
        return bytes;
    }

    void Execute(const QString& sql) override {
        PGresult* result = PQexec(connection_, sql.toUtf8().constData());
        const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        const std::string why = PQresultErrorMessage(result);
        PQclear(result);
        if (!ok) throw std::runtime_error(why);
    }

  private:
    const QByteArray& Prepared(const QString& sql) {
        QByteArray& name = names_[sql];
        if (name.isEmpty()) {
            name = "raw" + QByteArray::number(names_.size());
            PGresult* result = PQprepare(
                connection_, name.constData(),
                TranslateOdbcEscapes(sql, SqlDialect::Postgres).toUtf8().constData(), 0, nullptr);
            const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
            const std::string why = PQresultErrorMessage(result);
            PQclear(result);
            if (!ok) {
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

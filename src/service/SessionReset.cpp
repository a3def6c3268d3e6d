#include "SessionReset.h"

#include <libpq-fe.h>

#include <QDebug>

#include "data/DbError.h"
#include "data/DirectGateway.h"
#include "data/PostgresResult.h"

namespace {

// The data provider's number for a failure that carries none of its own.
constexpr qint32 ProviderErrorNumber = -2147467259;

// DISCARD ALL, less DEALLOCATE ALL and DISCARD PLANS. A transaction a call left open (it never
// should) is ended first: the reset runs in its own.
constexpr const char* Discard =
    "CLOSE ALL; SET SESSION AUTHORIZATION DEFAULT; RESET ALL; UNLISTEN *; DISCARD TEMP; "
    "DISCARD SEQUENCES; ";
constexpr const char* Unlock = "SELECT pg_advisory_unlock_all(); ";

class PostgresSessionReset final : public SessionReset {
  public:
    explicit PostgresSessionReset(PGconn* connection) : connection_(connection) {
        text_ = QByteArray(Discard) + (MayUnlock() ? Unlock : "") + SettingsNow();
    }

    bool Send() override {
        const char* prefix = PQtransactionStatus(connection_) == PQTRANS_IDLE ? "" : "ROLLBACK; ";
        pending_ = PQsendQuery(connection_, (prefix + text_).constData()) != 0;
        return pending_;
    }

    bool Await() override {
        if (!pending_) return true;
        pending_ = false;
        bool succeeded = true;
        while (PGresult* next = PQgetResult(connection_)) {
            const PostgresResult part(next);
            succeeded = succeeded && part.Succeeded();
        }
        return succeeded && PQtransactionStatus(connection_) == PQTRANS_IDLE;
    }

  private:
    // A role made by an older db/postgresql-service-role.sql may not release its own session
    // locks; it cannot take them either, but a function it calls could.
    bool MayUnlock() const {
        const PostgresResult may(PQexec(
            connection_,
            "SELECT has_function_privilege('pg_catalog.pg_advisory_unlock_all()', 'EXECUTE')"));
        if (may.Succeeded() && PQntuples(may.Get()) == 1 && *PQgetvalue(may.Get(), 0, 0) == 't')
            return true;
        qWarning().noquote() << "the service's role may not call pg_advisory_unlock_all(): a "
                                "session lock a call leaves stays until the connection ends; "
                                "grant it as db/postgresql-service-role.sql does";
        return false;
    }

    // SET statements for every setting the session itself has set.
    QByteArray SettingsNow() const {
        const PostgresResult settings(PQexec(connection_,
                                             "SELECT name, setting FROM pg_settings WHERE source = "
                                             "'session' AND name <> 'session_authorization'"));
        if (!settings.Succeeded())
            throw DbError(ProviderErrorNumber,
                          QStringLiteral("the session's settings cannot be read: %1")
                              .arg(QString::fromUtf8(PQerrorMessage(connection_))));
        QByteArray sets;
        for (int row = 0; row < PQntuples(settings.Get()); ++row) {
            char* name = PQescapeIdentifier(connection_, PQgetvalue(settings.Get(), row, 0),
                                            PQgetlength(settings.Get(), row, 0));
            char* value = PQescapeLiteral(connection_, PQgetvalue(settings.Get(), row, 1),
                                          PQgetlength(settings.Get(), row, 1));
            sets += QByteArray("SET ") + name + " = " + value + "; ";
            PQfreemem(name);
            PQfreemem(value);
        }
        return sets;
    }

    PGconn* connection_;
    QByteArray text_;
    bool pending_ = false;
};

class NoSessionReset final : public SessionReset {
  public:
    bool Send() override { return true; }
    bool Await() override { return true; }
};

}  // namespace

std::unique_ptr<SessionReset> MakeSessionReset(DirectGateway& database) {
    if (database.DriverName() != u"QPSQL") return std::make_unique<NoSessionReset>();
    const QVariant handle = database.DriverHandle();
    return std::make_unique<PostgresSessionReset>(*static_cast<PGconn* const*>(handle.data()));
}

/*
 * Builds, for the engine at hand, what brings a worker's session back to the state it had when the
 * reset was made. MakeSessionReset() picks the kind: PostgreSQL gets two statement lists, fixed in
 * the constructor, which the worker sends behind its calls; SQLite gets no statements but a query
 * in Clean(); other engines get neither. The PostgreSQL lists hold the settings of one session, so
 * a connection opened anew needs a reset of its own.
 */
#include "SessionReset.h"

#include <QDebug>
#include <QSqlDriver>

#include "data/DbError.h"
#include "data/DirectGateway.h"
#include "data/SharedResultSet.h"

namespace {

// The rows of one of the service's own queries.
QVector<SharedResultSet::Row> Rows(DirectGateway& database, const QString& sql) {
    QString statement = sql;
    database.OpenResultSet(statement);
    // Taken before ReleaseDataObjects(), so that the caller's rows do not depend on the gateway's
    // current result.
    QVector<SharedResultSet::Row> rows = database.ResultSet()->Rows();
    database.ReleaseDataObjects();
    return rows;
}

QString QuotedName(QString name) {
    return u'"' + name.replace(u'"', QLatin1String("\"\"")) + u'"';
}

// A literal read alike whether standard_conforming_strings is on or off.
QString QuotedValue(QString value) {
    // Quotes are doubled first, then backslashes: it's becomes 'it''s', and a\b becomes E'a\\b'.
    // In the E form a backslash is an escape under either setting.
    value.replace(u'\'', QLatin1String("''"));
    if (!value.contains(u'\\')) return u'\'' + value + u'\'';
    return QLatin1String("E'") + value.replace(u'\\', QLatin1String("\\\\")) + u'\'';
}

class PostgresSessionReset final : public SessionReset {
  public:
    // SettingsNow() goes last in the full list, because RESET ALL would undo what it sets. It is
    // read only once, so the driver's and the service's own settings must be in place before this
    // runs.
    explicit PostgresSessionReset(DirectGateway& database) {
        afterRollback_ = {QStringLiteral("DISCARD SEQUENCES")};
        // Left out when the role lacks the right, since the reset would otherwise fail behind each
        // call.
        if (MayUnlock(database))
            afterRollback_.append(QStringLiteral("SELECT pg_advisory_unlock_all()"));
        // DISCARD ALL, less DEALLOCATE ALL and DISCARD PLANS.
        statements_ = QStringList{QStringLiteral("CLOSE ALL"),
                                  QStringLiteral("SET SESSION AUTHORIZATION DEFAULT"),
                                  QStringLiteral("RESET ALL"), QStringLiteral("UNLISTEN *"),
                                  QStringLiteral("DISCARD TEMP")} +
                      afterRollback_ + SettingsNow(database);
    }

    const QStringList& Statements() const override { return statements_; }
    const QStringList& StatementsAfterRollback() const override { return afterRollback_; }
    bool Clean() override { return true; }  // DirectGateway::AwaitAfter() reads the reset's end

  private:
    // A role made by an older db/postgresql-service-role.sql may not release its own session
    // locks; it cannot take them either, but a function it calls could.
    static bool MayUnlock(DirectGateway& database) {
        const auto may = Rows(database, QStringLiteral("SELECT has_function_privilege("
                                                       "'pg_catalog.pg_advisory_unlock_all()', "
                                                       "'EXECUTE')"));
        if (!may.isEmpty() && may.first().value(0).toBool()) return true;
        qWarning().noquote() << "the service's role may not call pg_advisory_unlock_all(): a "
                                "session lock a call leaves stays until the connection ends; "
                                "grant it as db/postgresql-service-role.sql does";
        return false;
    }

    // SET statements for every setting the session itself has set to other than what RESET
    // gives it.
    static QStringList SettingsNow(DirectGateway& database) {
        // A statement_timeout the session set to 30000, for instance, gives SET
        // "statement_timeout" = '30000'. Values given at connection startup need no line, as RESET
        // already returns to them.
        QStringList sets;
        // arg() with two texts fills both markers in one pass, so a %2 inside a name or value
        // stays as it is.
        for (const SharedResultSet::Row& row :
             Rows(database, QStringLiteral("SELECT name, setting FROM pg_settings WHERE source = "
                                           "'session' AND name <> 'session_authorization' AND "
                                           "setting IS DISTINCT FROM reset_val")))
            sets.append(QStringLiteral("SET %1 = %2")
                            .arg(QuotedName(row.value(0).toString()),
                                 QuotedValue(row.value(1).toString())));
        return sets;
    }

    QStringList statements_;
    QStringList afterRollback_;
};

constexpr const char* TemporaryObjects = "SELECT count(*) FROM sqlite_temp_master";

// Clean() queries through the reference, so the gateway must outlive this object.
class SqliteSessionReset final : public SessionReset {
  public:
    explicit SqliteSessionReset(DirectGateway& database) : database_(database) {}

    const QStringList& Statements() const override { return none_; }
    const QStringList& StatementsAfterRollback() const override { return none_; }
    bool Clean() override {
        try {
            const auto count = Rows(database_, QString::fromLatin1(TemporaryObjects));
            // One temporary object is enough to give the connection up; an answer without rows
            // counts as unclean too.
            return !count.isEmpty() && count.first().value(0).toLongLong() == 0;
        } catch (const DbError&) {
            // When the count cannot be read the session's state is unknown, and the worker marks
            // the connection failed.
            return false;
        }
    }

  private:
    DirectGateway& database_;
    const QStringList none_;
};

class NoSessionReset final : public SessionReset {
  public:
    const QStringList& Statements() const override { return none_; }
    const QStringList& StatementsAfterRollback() const override { return none_; }
    bool Clean() override { return true; }

  private:
    const QStringList none_;
};

// Behind ODBC the engine is told by what it knows: only SQLite has sqlite_temp_master.
bool IsSqlite(DirectGateway& database) {
    if (database.DriverName() == u"QSQLITE") return true;
    try {
        // Only whether the query succeeds matters here, not the count it gives.
        Rows(database, QString::fromLatin1(TemporaryObjects));
        return true;
    } catch (const DbError&) {
        return false;
    }
}

}  // namespace

std::unique_ptr<SessionReset> MakeSessionReset(DirectGateway& database) {
    // Asked first, because on PostgreSQL the probe in IsSqlite() would only raise an error.
    if (database.Dbms() == QSqlDriver::PostgreSQL)
        return std::make_unique<PostgresSessionReset>(database);
    if (IsSqlite(database)) return std::make_unique<SqliteSessionReset>(database);
    return std::make_unique<NoSessionReset>();
}

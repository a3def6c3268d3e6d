/*
 * Runs statements on an SQLite file directly through the sqlite3 C interface, either touching each
 * value in place or copying the rows into Qt values. Both readers take a compiled statement from a
 * cache keyed by its text, step it until no row is left and reset it, so that the same text can
 * run again. The cached statements belong to the object's one connection and are finalized with
 * it.
 */
#include <sqlite3.h>

#include <QHash>
#include <QVariant>
#include <QVector>
#include <stdexcept>

#include "RawEngine.h"
#include "data/EscapeTranslator.h"

namespace {

QVariant Value(sqlite3_stmt* statement, int i) {
    switch (sqlite3_column_type(statement, i)) {
        case SQLITE_INTEGER:
            return qlonglong(sqlite3_column_int64(statement, i));
        case SQLITE_FLOAT:
            return sqlite3_column_double(statement, i);
        case SQLITE_NULL:
            // A null keeps the string type, so it differs from an empty text only in being null.
            return QVariant(QMetaType::fromType<QString>());
        default:
            return QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(statement, i)),
                sqlite3_column_bytes(statement, i));
    }
}

class RawSqlite final : public RawEngine {
  public:
    explicit RawSqlite(const QString& path) {
        // Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty database.
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        // A locked database is retried for up to 5000 ms before a call fails as busy.
        sqlite3_busy_timeout(db_, 5000);
    }
    ~RawSqlite() override {
        // The statements go first, because sqlite3_close refuses a connection that still has
        // unfinalized ones.
        for (sqlite3_stmt* statement : std::as_const(prepared_)) sqlite3_finalize(statement);
        sqlite3_close(db_);
    }

    long long Read(const QString& sql) override {
        sqlite3_stmt* statement = Prepared(sql);
        long long bytes = 0;
        int step = 0;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
            for (int i = 0, n = sqlite3_column_count(statement); i < n; ++i) {
                // A row of 7, NULL and "ab" adds 8 + 0 + 3 = 11, and a number equal to zero adds
                // nothing; the sum depends on the values, so each has to be fetched.
                switch (sqlite3_column_type(statement, i)) {
                    case SQLITE_INTEGER:
                        bytes += sqlite3_column_int64(statement, i) != 0 ? 8 : 0;
                        break;
                    case SQLITE_FLOAT:
                        bytes += sqlite3_column_double(statement, i) != 0 ? 8 : 0;
                        break;
                    case SQLITE_NULL:
                        break;
                    default:
                        // A raw client reads the text where SQLite keeps it.
                        if (const unsigned char* text = sqlite3_column_text(statement, i))
                            bytes += sqlite3_column_bytes(statement, i) + (text[0] != 0 ? 1 : 0);
                }
            }
        }
        // The reset comes before the check, so that a failed run also leaves the cached statement
        // ready for the next one.
        sqlite3_reset(statement);
        if (step != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
        return bytes;
    }

    long long ReadAsQtValues(const QString& sql) override {
        sqlite3_stmt* statement = Prepared(sql);
        QVector<QVector<QVariant>> rows;
        int step = 0;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
            QVector<QVariant> row(sqlite3_column_count(statement));
            for (int i = 0; i < row.size(); ++i) row[i] = Value(statement, i);
            rows.append(std::move(row));
        }
        sqlite3_reset(statement);
        if (step != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
        // The answer is the number of rows kept, not of bytes: 3 rows of any width give 3.
        return rows.size();
    }

    void Execute(const QString& sql) override { Read(sql); }

  private:
    sqlite3_stmt* Prepared(const QString& sql) {
        // A reference to the pointer lets sqlite3_prepare_v2 fill the cache entry itself. On an
        // error it stores null there, so the next call with this text prepares it again.
        sqlite3_stmt*& statement = prepared_[sql];
        if (!statement) {
            const QByteArray text = TranslateOdbcEscapes(sql, SqlDialect::Sqlite).toUtf8();
            if (sqlite3_prepare_v2(db_, text.constData(), static_cast<int>(text.size()), &statement,
                                   nullptr) != SQLITE_OK)
                throw std::runtime_error(sqlite3_errmsg(db_));
        }
        return statement;
    }

    sqlite3* db_ = nullptr;
    QHash<QString, sqlite3_stmt*> prepared_;
};

}  // namespace

std::unique_ptr<RawEngine> OpenRawSqlite(const QString& path) {
    return std::make_unique<RawSqlite>(path);
}

#pragma once

#include <QSqlError>
#include <QStringList>
#include <QVariant>
#include <QVector>

struct pg_result;

// One libpq result, owned, read exactly as QtSql's PostgreSQL driver reads the same result:
// its field names, each value typed by its column's type (under the driver's default numeric
// policy, numerics as doubles), nulls as the null value of that type, and a failure shaped as
// the driver shapes it, with the SQLSTATE as its native code.
class PostgresResult {
  public:
    explicit PostgresResult(pg_result* result);
    ~PostgresResult();
    PostgresResult(const PostgresResult&) = delete;
    PostgresResult& operator=(const PostgresResult&) = delete;

    explicit operator bool() const { return result_ != nullptr; }
    pg_result* Get() const { return result_; }
    // A change or an answer; anything else failed.
    bool Succeeded() const;
    bool HasRows() const;

    int RowCount() const;
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    QStringList FieldNames() const;
    QVariant Value(int row, int column) const;
    // The failure; `fallback` is the connection's message when the result holds none.
    QSqlError Error(const char* fallback) const;

  private:
    enum class Kind { Bool, Int, LongLong, Double, Numeric, Date, Time, DateTime, Bytes, Text };
    struct Column {
        Kind kind;
        QVariant null;
    };
    static Column ColumnOf(unsigned int type);

    pg_result* result_;
    QVector<Column> columns_;
};

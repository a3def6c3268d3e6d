#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>

// One value of a statement, as the database compares it: a text exactly as given (trailing
// blanks and all), or a number in the digits the statements have always written for it.
struct SqlValue {
    enum class Kind : quint8 { Text, Number };
    Kind kind = Kind::Text;
    QString text;

    friend bool operator==(const SqlValue&, const SqlValue&) = default;
};

// A text value or a number, to append to a statement with <<.
struct SqlText {
    const QString& value;
};
struct SqlNumber {
    double value;
};

// A statement as it is built: its SQL with a "?" where each value stands, and the values in
// their order. The direct gateway binds the values to a statement the engine prepared once; the
// remote gateway and ODBC send the text with each value written in where it stands (Text()),
// the text the suite's programs have always sent.
//
// A statement made from a text alone carries its literals in its text and runs as it stands.
class SqlStatement {
  public:
    SqlStatement() = default;
    SqlStatement(const QString& text) : sql_(text) {}  // NOLINT: a text is a statement
    SqlStatement(QString&& text) : sql_(std::move(text)) {}

    // Appends SQL text that holds no value of its own.
    SqlStatement& operator<<(QStringView sql) {
        sql_ += sql;
        return *this;
    }
    SqlStatement& operator<<(const QString& sql) {
        sql_ += sql;
        return *this;
    }
    SqlStatement& operator<<(QLatin1StringView sql) {
        sql_ += sql;
        return *this;
    }
    SqlStatement& operator<<(SqlText value) { return Literal(value.value); }
    SqlStatement& operator<<(SqlNumber value) { return Number(value.value); }
    // Appends another statement: its SQL and its values.
    SqlStatement& operator<<(const SqlStatement& more);
    // Appends a text value; written into the text as '...' with its quotes doubled.
    SqlStatement& Literal(const QString& value);
    // Appends a number; written into the text as PlainNumber writes it.
    SqlStatement& Number(double value);

    // The SQL, a "?" where each value stands.
    const QString& Sql() const { return sql_; }
    const QList<SqlValue>& Values() const { return values_; }
    // Where each value's "?" stands in Sql().
    const QVarLengthArray<qsizetype, 16>& Placeholders() const { return placeholders_; }
    bool HasValues() const { return !values_.isEmpty(); }
    bool IsEmpty() const { return sql_.isEmpty(); }

    // The text with every value written in as its literal.
    QString Text() const;

    friend bool operator==(const SqlStatement& a, const SqlStatement& b) {
        return a.sql_ == b.sql_ && a.values_ == b.values_;
    }
    // A statement is compared with a text by its Text(), never by being made from the text.
    friend bool operator==(const SqlStatement&, const QString&) = delete;

  private:
    SqlStatement& Value(SqlValue::Kind kind, QString text);

    QString sql_;
    QList<SqlValue> values_;
    QVarLengthArray<qsizetype, 16> placeholders_;
};

using SqlStatements = QList<SqlStatement>;

// The texts of the statements, each with its values written in.
QStringList Texts(const SqlStatements& statements);
// Statements of texts that carry their literals themselves.
SqlStatements TextStatements(const QStringList& texts);

size_t qHash(const SqlStatement& statement, size_t seed = 0);

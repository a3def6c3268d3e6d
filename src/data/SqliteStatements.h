#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <vector>

#include "EngineStatements.h"

struct sqlite3;
struct sqlite3_stmt;

// The statements of one SQLite connection, prepared once through the sqlite3 library on the
// handle QtSql opened and run again with their values bound: texts as texts, numbers as the
// integer or real the same digits written in the text would be. Values, field names and failures
// are taken from the engine as QSQLITE takes them, so a reader cannot tell the two apart.
class SqliteStatements final : public EngineStatements {
  public:
    explicit SqliteStatements(sqlite3* db);
    ~SqliteStatements() override;
    SqliteStatements(const SqliteStatements&) = delete;
    SqliteStatements& operator=(const SqliteStatements&) = delete;

    Outcome Run(const SqlStatement& statement, Answer& answer, AnswerBound& bound,
                QSqlError& error) override;
    // SQLite's one writer slot is the turn: BEGIN IMMEDIATE, waiting `wait` for it instead of
    // the connection's usual wait.
    Outcome BeginTurn(qint64 turn, std::chrono::milliseconds wait, QSqlError& error) override;
    void Clear() override;

  private:
    static constexpr qsizetype MaxStatements = 256;

    struct Statement {
        sqlite3_stmt* handle = nullptr;
        // The answer's field names, as of the statement's preparing numbered `namedAt`: SQLite
        // prepares a statement anew when another connection changes the schema.
        QStringList fieldNames;
        int namedAt = -1;
    };

    // The statement prepared for the statement's SQL; nullptr when it does not prepare.
    Statement* Prepared(const SqlStatement& statement);
    void Bind(sqlite3_stmt* statement, const QList<SqlValue>& values);
    Outcome Step(Statement& statement, Answer& answer, AnswerBound& bound, QSqlError& error);
    const QStringList& FieldNames(Statement& statement);

    sqlite3* db_;
    int usualWait_;  // milliseconds a statement waits for a locked database
    bool utf8_;      // the database keeps its texts in UTF-8, the form read fastest
    sqlite3_stmt* beginImmediate_ = nullptr;
    QHash<QString, Statement> prepared_;
    QSet<QString> unpreparable_;
    std::vector<char> asciiValues_;  // the bound ASCII values of the running statement
};

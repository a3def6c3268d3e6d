#pragma once

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QString>
#include <memory>

// The statements of one connection, prepared once and run again: parsing and planning cost
// more than most of the screen's statements take to run. Texts that differ only in their
// values share one prepared statement when the connection binds literals as values.
//
// The caller keeps running the text itself whenever this declines, which keeps every failure
// exactly the one the text gives: a statement that is not one to prepare, one that does not
// prepare (nothing has run then), or, where the engine is told so, one that failed prepared.
class PreparedStatements {
  public:
    PreparedStatements(const QString& connectionName, bool bindLiterals);
    ~PreparedStatements();
    PreparedStatements(const PreparedStatements&) = delete;
    PreparedStatements& operator=(const PreparedStatements&) = delete;

    // What became of a statement run prepared.
    enum class Outcome { Declined, Ran, Failed };

    // Runs the statement prepared. Ran: Query() holds the answer (read it, then Finish()).
    // Failed: Query() holds the error. Declined: nothing ran.
    Outcome Run(const QString& sql);
    QSqlQuery& Query() { return *current_; }
    // Ends the statement that ran, so that it holds no lock until it runs again.
    void Finish();

    // Drops every prepared statement; statements that change the schema call for it.
    void Clear();

  private:
    static constexpr qsizetype MaxStatements = 256;
    // A statement with more values is a load of many rows: written once, and Qt binds values
    // slower than the engine parses them.
    static constexpr qsizetype MaxValues = 64;

    QString connectionName_;
    bool bindLiterals_;
    QHash<QString, std::shared_ptr<QSqlQuery>> prepared_;
    QSet<QString> unpreparable_;
    std::shared_ptr<QSqlQuery> current_;
};

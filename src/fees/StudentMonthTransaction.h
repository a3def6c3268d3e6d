#pragma once

#include <QString>
#include <chrono>

class Gateway;

// The transaction of one piece of work on a student's fee month (saving, deleting, posting a
// payment): it holds the student month's turn, so two such pieces of work on the same student
// month never interleave, and it rolls back unless committed.
//
//   StudentMonthTransaction tx(gateway, branch, classKey, feeMonth /*YYYYMM*/, studNo);
//   ... reads, then gateway.ExecuteStatements(writes) ...
//   tx.Commit();
//
// Raises DbError with DbError::TimeoutNumber when the turn is not free within `wait` (the
// congestion message). How the turn is held depends on the engine (Gateway::BeginTurn). In the
// remote mode there is no transaction across calls: send the writes as one
// Gateway::ExecuteStatements call, which the service runs as one transaction holding the same
// turn, after checking that every query of the turn still answers as the program saw it.
class StudentMonthTransaction {
  public:
    static constexpr std::chrono::milliseconds DefaultWait{5000};

    StudentMonthTransaction(Gateway& gateway, const QString& branch, const QString& classKey,
                            const QString& feeMonth, const QString& studNo,
                            std::chrono::milliseconds wait = DefaultWait);
    ~StudentMonthTransaction();
    StudentMonthTransaction(const StudentMonthTransaction&) = delete;
    StudentMonthTransaction& operator=(const StudentMonthTransaction&) = delete;

    void Commit();

    // The turn of a student month: the same on every machine and in every run.
    static qint64 Turn(const QString& branch, const QString& classKey, const QString& feeMonth,
                       const QString& studNo);

  private:
    Gateway& gateway_;
    bool committed_ = false;
};

#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

#include "FillPlan.h"

class Gateway;

// How one student of a fill ended.
struct FillResult {
    enum Outcome { Written, Skipped, NotWritten };
    QString studNo;
    QString name;
    Outcome outcome = NotWritten;
    QString reason;  // why skipped or not written
};

// Writes a previewed fill student by student, each month in its own turn and transaction, from
// what is stored at write time: a student whose part differs from the preview is skipped and
// named. A failure stops at that student: the students before stay written, that one and the
// rest are named as not written.
class FillRun {
  public:
    using Clock = std::function<QDateTime()>;
    // Called after each student with the number done; false stops the run there (cancel).
    using Progress = std::function<bool(int done)>;

    FillRun(Gateway& db, QString branch, QString user, Clock now = &QDateTime::currentDateTime)
        : db_(db), branch_(std::move(branch)), user_(std::move(user)), now_(std::move(now)) {}

    QList<FillResult> Run(const QString& classKey, const QString& feeMonth,
                          const FillSource& source, const QList<StudentFill>& preview,
                          const Progress& progress = {});

  private:
    FillResult WriteStudent(const StudentMonth& key, const FillSource& source,
                            const StudentFill& previewed);

    Gateway& db_;
    QString branch_;
    QString user_;
    Clock now_;
};

// The message that says who was written, skipped and not written.
QString FillReport(const QList<FillResult>& results);

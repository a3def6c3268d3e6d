#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "SavePrompt.h"

#include "MonthWrites.h"
#include "StudentMonthSnapshot.h"

struct ScreenContext;
class ClassRoster;
class FeeLines;
class FeeLineTable;

// Storing what the fee grid shows for the chosen class, fee month and student: the student's
// fee lines (TFT08) replaced, the summary rows per fee way (TFM05) rebuilt, the processing flag
// (TFM06) set back when a stored "Z1" line has gone. All of it is one piece of work: it holds
// the student month's turn, and on any failure nothing of it stays written. It writes only over
// the month the person was shown: when anyone changed it since, nothing is written and the
// person may read the month again.
class FeeSaving : public SavePrompt {
  public:
    using Clock = std::function<QDateTime()>;

    FeeSaving(ScreenContext& context, FeeLineTable& table, FeeLines& feeLines, ClassRoster& roster,
              QString userId, Clock now = &QDateTime::currentDateTime)
        : context_(context),
          table_(table),
          feeLines_(feeLines),
          roster_(roster),
          userId_(std::move(userId)),
          now_(std::move(now)) {}

    // Answers whether the save completed; `Changed` is then 0. Otherwise the person has been
    // told why, nothing was written and `Changed` keeps its value.
    bool SaveStudentFees();
    bool AskSaveChanges() override;

  private:
    // How a save that passed its checks ended, when the database did not fail.
    enum class Outcome { Stored, PaidSinceLoaded, Changed, Incomplete };

    bool CheckFeeMonth();
    bool CheckStudent();
    bool CheckLines();
    bool CheckPayments();
    bool CheckAllLinesShown();
    std::optional<Outcome> Store();
    Outcome Write();
    void TellNotStored(Outcome outcome);
    MonthFees ShownFees() const;

    ScreenContext& context_;
    FeeLineTable& table_;
    FeeLines& feeLines_;
    ClassRoster& roster_;
    QString userId_;
    Clock now_;
    StudentMonthParts changed_;  // what the last refused save found changed
};

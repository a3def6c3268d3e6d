#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <memory>
#include <random>

#include "ClerkScreen.h"
#include "ClerkTally.h"
#include "CountingGateway.h"
#include "text/Dialogs.h"

class WriteLedger;

// Where a clerk works: the branch, its place among the branch's clerks, the months of its
// work, and the student months every clerk of the branch works on at once.
struct ClerkDesk {
    QString branch;
    int seat = 0;          // 0 or 1: the two clerks of a branch work on rows of their own
    QString user;          // the clerk's user id, written into every row of the clerk's writes
    QString run;           // names the run in the remarks the clerk saves, unique to each save
    QString saveMonth;     // "YYYYMM": the month whose fees the clerk types and saves
    QString paymentMonth;  // "YYYYMM": payments go to this month and earlier ones
    QStringList feeKinds;  // the 30 kinds of a saved month
};

// One simulated clerk over a gateway of its own: a mix of the fee screen's class choices,
// student loads and 30-line saves, payment postings of TF40120 and notice reads of TF40140,
// through those programs' own logic. Saves and payments go now and then on purpose to the
// branch's shared student months (the first two students of its first class), where the
// branch's clerks meet: a refused save is read again and retried, as the person would.
class Clerk {
  public:
    // `address`: the remote service's; the key is read from appDir + "../Report/Enc.rpt".
    Clerk(const QString& address, const QString& appDir, ClerkDesk desk, WriteLedger& ledger,
          unsigned seed);

    // Opens the fee screen on the save month; answers false (the reason in Tally().failures)
    // when it cannot.
    bool Open();
    // Works until `stop` is set, pausing between two pieces of work for `pause` on average (a
    // person reading the screen and typing), or not at all.
    void Run(const std::atomic<bool>& stop, std::chrono::milliseconds pause);
    ClerkTally& Tally() { return tally_; }

  private:
    // The person: answers yes to reading a changed month again, no to anything else (the
    // edits of a save that did not go through are given up, never saved unnoted on the way to
    // another student); remembers what was shown last.
    struct Person : Dialogs {
        QString lastText;
        MsgAnswer Show(const QString& text, const QString&, MsgIcon, MsgButtons) override {
            lastText = text;
            return text.contains(QStringLiteral("重新讀取")) ? MsgAnswer::Yes : MsgAnswer::No;
        }
    };

    void Step();
    void Pause(const std::atomic<bool>& stop, std::chrono::milliseconds mean);
    void ChooseClass(const QString& classKey);
    void ChooseStudent(int row);
    void Save();
    void Pay();
    void ReadNotices();
    // A shared student month or one of the clerk's own: a roster row of a class.
    int PickRow(bool shared);
    void Failed(const QString& what);

    Person person_;
    std::unique_ptr<Gateway> remote_;
    CountingGateway db_;
    ClerkDesk desk_;
    WriteLedger& ledger_;
    std::mt19937 random_;
    ClerkScreen screen_;
    ClerkTally tally_;
    QStringList classes_;
    int serial_ = 0;
};

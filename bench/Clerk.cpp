/*
 * Simulates one clerk: Run repeats Step, which draws a piece of work, and each piece is timed into
 * the clerk's own tally. Successful saves and payments also go to the ledger passed in. Work that
 * another clerk overtook is tried again on fresh data, while other refusals and database errors
 * are counted as failures and the run goes on. Open must have succeeded before Run, because the
 * steps draw from the class list and the roster it loads.
 */
#include "Clerk.h"

#include <QDateTime>
#include <thread>

#include "NoticeLoader.h"
#include "PaymentPosting.h"
#include "Receivables.h"
#include "WriteLedger.h"
#include "data/DbError.h"
#include "data/RemoteGateway.h"
#include "text/RocCalendar.h"
#include "text/TextRoutines.h"

namespace {

// What the fee screen and TF40120 tell a person whose work another clerk's overtook.
const QString ChangedByAnother = QStringLiteral("已被他人變更");
// Includes the first try, so a save or payment is repeated at most twice.
constexpr int Attempts = 3;
// The payment each posting makes: small, so the open amounts last for a long run.
constexpr double PostedAmount = 1;

}  // namespace

// Members are built in the order the class declares them: person_ before the gateway that is given
// it, and db_ before the screen that works through it. The desk has been moved from by then, so
// the screen must read desk_.
Clerk::Clerk(const QString& address, const QString& appDir, ClerkDesk desk, WriteLedger& ledger,
             unsigned seed)
    : remote_(OpenRemoteGateway(address, appDir, person_)),
      db_(*remote_),
      desk_(std::move(desk)),
      ledger_(ledger),
      random_(seed),
      screen_(db_, desk_.branch, desk_.user, person_) {}

bool Clerk::Open() {
    try {
        screen_.OpenMonth(desk_.saveMonth);
        classes_ = screen_.ClassKeys();
        if (classes_.isEmpty()) {
            Failed(QStringLiteral("no class on roll in ") + desk_.saveMonth);
            return false;
        }
        screen_.ChooseClass(classes_.first());  // before the run: not measured
        // ChooseStudent draws a row from 1 to the roster's size, so an empty roster is no place to
        // start.
        return screen_.RosterRows() > 0;
    } catch (const DbError& e) {
        Failed(e.Description());
        return false;
    }
}

void Clerk::Run(const std::atomic<bool>& stop, std::chrono::milliseconds pause) {
    // Calls made while opening are subtracted at the end, so gatewayCalls covers the run alone.
    const long opening = db_.calls;
    // Clerks begin one by one, not all in the same instant.
    if (pause.count() > 0) Pause(stop, pause);
    while (!stop) {
        try {
            Step();
        } catch (const DbError& e) {
            Failed(e.Description());
        }
        // A pause of zero must not reach Pause, which divides by the mean.
        if (pause.count() > 0) Pause(stop, pause);
    }
    tally_.gatewayCalls = db_.calls - opening;
}

// People's pauses vary: drawn from an exponential distribution, cut short when the run ends.
void Clerk::Pause(const std::atomic<bool>& stop, std::chrono::milliseconds mean) {
    using namespace std::chrono;
    // The distribution takes a rate, the inverse of the mean: 2000 ms on average is a rate of
    // 0.0005.
    const double ms = std::exponential_distribution<double>(1.0 / double(mean.count()))(random_);
    const auto until = steady_clock::now() +
                       duration_cast<steady_clock::duration>(duration<double, std::milli>(ms));
    // Sleeps in slices of at most 50 ms, so that a set stop flag is noticed soon even in a long
    // pause.
    for (auto now = steady_clock::now(); !stop && now < until; now = steady_clock::now())
        std::this_thread::sleep_for(std::min<steady_clock::duration>(until - now, 50ms));
}

// The mix of a clerk's day: mostly reading students, a save in five steps, a payment in five.
void Clerk::Step() {
    // The limits are cumulative: 15 in 100 choose a class, 35 a student, 20 save, 20 pay and 10
    // read notices. A draw of 62 saves.
    const int pick = std::uniform_int_distribution<int>(0, 99)(random_);
    if (pick < 15)
        ChooseClass(
            classes_.at(std::uniform_int_distribution<int>(0, int(classes_.size()) - 1)(random_)));
    else if (pick < 50)
        ChooseStudent(std::uniform_int_distribution<int>(1, screen_.RosterRows())(random_));
    else if (pick < 70)
        Save();
    else if (pick < 90)
        Pay();
    else
        ReadNotices();
}

void Clerk::ChooseClass(const QString& classKey) {
    tally_.Time(ClerkTally::ClassChoice, db_.calls, [&] { screen_.ChooseClass(classKey); });
}

void Clerk::ChooseStudent(int row) {
    tally_.Time(ClerkTally::StudentLoad, db_.calls, [&] { screen_.ChooseStudent(row); });
}

int Clerk::PickRow(bool shared) {
    const int rows = screen_.RosterRows();
    if (shared) return std::uniform_int_distribution<int>(1, std::min(rows, 2))(random_);
    // Rows from 3 on, every other one: the branch's other clerk has the rest.
    const int own = (rows - 2 - desk_.seat + 1) / 2;
    // No row of the clerk's own: 0 tells the caller to leave this piece of work out.
    if (own <= 0) return 0;
    // With 7 rows, seat 0 has three rows, 3, 5 and 7, and seat 1 has two, 4 and 6, so the seats
    // never meet here.
    return 3 + desk_.seat + 2 * std::uniform_int_distribution<int>(0, own - 1)(random_);
}

void Clerk::Save() {
    // Three saves in ten go to the shared months of the first class. The others may draw that
    // class too, but keep to the clerk's own rows.
    const bool shared = std::uniform_int_distribution<int>(0, 9)(random_) < 3;
    const QString classKey =
        shared
            ? classes_.first()
            : classes_.at(std::uniform_int_distribution<int>(0, int(classes_.size()) - 1)(random_));
    if (screen_.ChosenClass() != classKey) ChooseClass(classKey);
    const int row = PickRow(shared);
    if (row == 0) return;
    ChooseStudent(row);
    for (int attempt = 1; attempt <= Attempts; ++attempt) {
        // Made anew for each attempt and before typing: the remark on screen is the one just read,
        // and the raised serial gives every attempt a remark and amounts of its own.
        const WriteLedger::Save save{
            screen_.ShownRemark(),
            QStringLiteral("%1.%2-%3").arg(desk_.user, desk_.run).arg(++serial_)};
        const StudentMonth month = screen_.ShownMonth();
        // Emptied first, so that a text found after the save belongs to this attempt.
        person_.lastText.clear();
        if (tally_.Time(ClerkTally::Save, db_.calls, [&] {
                return screen_.TypeAndSave(save.remark, desk_.feeKinds, serial_);
            })) {
            ledger_.Saved(desk_.branch, month, save);
            ++tally_.saves;
            if (attempt > 1) ++tally_.savesRetried;
            return;
        }
        // Only a month changed by another is worth repeating; any other refusal is recorded under
        // its text and ends the save.
        if (!person_.lastText.contains(ChangedByAnother)) return Failed(person_.lastText);
        // The person was asked to read the month again and said yes: it is on screen now.
        ++tally_.savesChanged;
    }
}

void Clerk::Pay() {
    const bool shared = std::uniform_int_distribution<int>(0, 1)(random_) == 0;
    // Only a shared payment changes class; one of the clerk's own stays in the class on screen.
    if (shared && screen_.ChosenClass() != classes_.first()) ChooseClass(classes_.first());
    const int row = PickRow(shared);
    if (row == 0) return;
    const QString student = screen_.StudentOfRow(row);
    const QString payDate =
        SlashYearMonth(AdToRocYearMonth(desk_.paymentMonth)) + QStringLiteral("/20");
    for (int attempt = 1; attempt <= Attempts; ++attempt) {
        // Read again for each attempt, since another clerk's posting may have changed the open
        // amounts.
        const QList<Receivable> receivables = tally_.Time(ClerkTally::Receivables, db_.calls, [&] {
            return ReadReceivables(db_, desk_.branch, student);
        });
        // Points into the list above and is valid for this attempt only. The first fitting entry
        // wins; fee months are compared as "YYYYMM" text, which sorts in order of time.
        const Receivable* open = nullptr;
        for (const Receivable& way : receivables)
            if (!open && way.key.month.FeeMonth <= desk_.paymentMonth && way.hasOrdinaryRow &&
                way.Open() >= PostedAmount)
                open = &way;
        if (!open) {
            // Having nothing to pay is counted apart, not as a failure.
            ++tally_.nothingOpen;
            return;
        }
        const PostingClerk clerk{desk_.branch, desk_.user, QDateTime::currentDateTime()};
        person_.lastText.clear();
        if (tally_.Time(ClerkTally::Payment, db_.calls, [&] {
                return PostPayment(db_, clerk, open->key, FormatAmount(PostedAmount), payDate,
                                   person_);
            })) {
            ledger_.Posted(desk_.branch, open->key.month, open->key.way, PostedAmount);
            ++tally_.payments;
            if (attempt > 1) ++tally_.paymentsRetried;
            return;
        }
        if (!person_.lastText.contains(ChangedByAnother)) return Failed(person_.lastText);
        ++tally_.paymentsChanged;
    }
}

void Clerk::ReadNotices() {
    const QString classKey = screen_.ChosenClass();
    const NoticeRequest request{classKey, screen_.ClassName(classKey),
                                SlashYearMonth(AdToRocYearMonth(desk_.paymentMonth)), QString()};
    tally_.Time(ClerkTally::Notices, db_.calls,
                [&] { return LoadNotices(db_, desk_.branch, screen_.Status(), request); });
}

void Clerk::Failed(const QString& what) {
    // Texts that agree in their first 160 characters share one count.
    ++tally_.failures[what.left(160)];
}

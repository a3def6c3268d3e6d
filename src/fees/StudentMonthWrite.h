#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>

#include "StudentMonthSnapshot.h"
#include "StudentMonthTransaction.h"

class Gateway;

// How the write step of a piece of work on one student month ended, when the database did
// not fail (a failure raises its DbError, and nothing is written).
struct StudentMonthWrite {
    enum class End {
        Written,     // every write ran and was committed
        Changed,     // the month is not as shown: nothing was written
        Incomplete,  // a remote service without the batch call stopped part-way
    };
    End end = End::Written;
    StudentMonthParts changed;    // for Changed: what differs from what was shown
    StudentMonthSnapshot stored;  // for Written: the month as it now stands, the writes' own
};

// The write step that saving and deleting a student month share, for every program that
// writes whole student months (the fee screen, the class overview):
//   1. take the student month's turn (StudentMonthTransaction);
//   2. read the month again and compare it with `shown`, the snapshot taken when the person was
//      shown the month: any difference ends the step as Changed;
//   3. build the writes (`writes` may read what they need: in the turn it cannot change);
//   4. run them, read the month back, commit; the snapshot read back is the one the person's
//      next write is to be compared with.
// In the remote mode the service takes the same turn: every read of steps 2 and 3 goes with
// the writes as an expectation of one proc_batch, checked in the service's transaction before
// the first write, and the month is read back there too. Nothing is asked of the person here.
StudentMonthWrite WriteStudentMonth(
    Gateway& db, const QString& branch, const StudentMonth& key, const StudentMonthSnapshot& shown,
    const std::function<SqlStatements()>& writes,
    std::chrono::milliseconds wait = StudentMonthTransaction::DefaultWait);

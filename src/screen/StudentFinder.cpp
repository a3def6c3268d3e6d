/*
 * Turns find text into a roster row and moves the screen there. GoTo searches from the current row
 * through FindStudentRow, which tries the text as a whole number first and then as part of a name.
 */
#include "StudentFinder.h"

#include "ClassRoster.h"
#include "RosterModel.h"
#include "ScreenState.h"

namespace {

bool IsStudent(const RosterModel::Cells& cells) {
    return !cells.at(RosterModel::Name).isEmpty();
}

}  // namespace

int RosterRowOfStudent(const RosterModel& roster, const QString& studNo) {
    const QString wanted = studNo.trimmed();
    if (wanted.isEmpty()) return 0;
    for (int row = 1; row <= roster.DataRows(); ++row) {
        const RosterModel::Cells& cells = roster.Row(row);
        if (IsStudent(cells) &&
            cells.at(RosterModel::StudNo).trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return row;
    }
    return 0;
}

int FindStudentRow(const RosterModel& roster, const QString& text, int after) {
    if (const int row = RosterRowOfStudent(roster, text); row > 0) return row;
    const QString part = text.trimmed();
    const int rows = roster.DataRows();
    // An empty part would match every name, and zero rows would make the remainder below divide by
    // zero.
    if (part.isEmpty() || rows == 0) return 0;
    for (int step = 1; step <= rows; ++step) {
        // With 5 rows and after = 3 the steps visit 4, 5, 1, 2 and 3, so the current row is tried
        // last.
        const int row = (qBound(0, after, rows) + step - 1) % rows + 1;
        const RosterModel::Cells& cells = roster.Row(row);
        if (IsStudent(cells) && cells.at(RosterModel::Name).contains(part, Qt::CaseInsensitive))
            return row;
    }
    return 0;
}

StudentFinder::Outcome StudentFinder::GoTo(const QString& text) {
    const int row = FindStudentRow(roster_, text, state_.RosterRow);
    if (row == 0) return Outcome::NotFound;
    // The roster reads a current row chosen again anew, which would drop unsaved edits.
    if (row == state_.RosterRow) return Outcome::Shown;
    classRoster_.RowChanged(row);
    // The row in the state tells whether the move went through: if it still differs from the
    // wanted one, the answer is Kept.
    return state_.RosterRow == row ? Outcome::Shown : Outcome::Kept;
}

/*
 * Runs the fee screen's logic without a window so that it can be measured. The constructor loads
 * the month's class list; a class is chosen from it, then a student, whose lines can be saved.
 */
#include "BenchScreen.h"

#include "text/RocCalendar.h"
#include "text/TextRoutines.h"

BenchScreen::BenchScreen(Gateway& db, const QString& branch, const QString& feeMonth)
    : context_{db, branch, person_, status_, state_},
      logic_(context_, table_, rosterModel_, QStringLiteral("bench")) {
    table_.WriteLineNumbers();
    state_.txtFEE_YM = SlashYearMonth(AdToRocYearMonth(feeMonth));
    logic_.selection.LoadClassList();
    grid_.ReRead();
}

void BenchScreen::Choose(const QString& classKey) {
    // The box's index is one less than the position in ClassKeys: position 3 chooses index 2. The
    // key must be in the loaded list, as a missing one gives -2.
    state_.cboCLASS.Choose(static_cast<int>(state_.ClassKeys.indexOf(classKey)) - 1);
    logic_.selection.ClassChosen();
    grid_.ReRead();
}

void BenchScreen::ChooseStudent(int row) {
    logic_.roster.RowChanged(row);
    grid_.ReRead();
}

bool BenchScreen::SaveLines(const QStringList& feeKinds) {
    for (int row = 1; row <= feeKinds.size(); ++row) {
        table_.Cell(row, FeeLineTable::FeeKind) = feeKinds.at(row - 1);
        table_.Cell(row, FeeLineTable::FeeName) = QStringLiteral("費用 %1").arg(row);
        table_.Cell(row, FeeLineTable::FeeWay) = QString::number(1 + row % 3);
        table_.Cell(row, FeeLineTable::Amount) = QStringLiteral("1,200");
        table_.Cell(row, FeeLineTable::Discount) = QStringLiteral("200");
        table_.Cell(row, FeeLineTable::LineTotal) = QStringLiteral("1,000");
    }
    // The cells are filled directly, not by editing in a grid, so the change is flagged by hand
    // before saving.
    state_.Changed = 1;
    const bool saved = logic_.saving.SaveStudentFees();
    grid_.ReRead();
    return saved;
}

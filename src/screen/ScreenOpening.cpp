/*
 * Chooses the month, then the class, then the student, because each lookup depends on the choice
 * before it. A step puts its choice in place and then calls the selection or roster handler for
 * it; a step that fails ends the chain and leaves the earlier choices standing. The tell flag
 * decides whether such a failure shows a message.
 */
#include "ScreenOpening.h"

#include "ChoiceMemory.h"
#include "ClassRoster.h"
#include "PeriodSelection.h"
#include "ScreenContext.h"
#include "ScreenState.h"
#include "StudentFinder.h"
#include "startup/ProgramHandOver.h"
#include "text/Dialogs.h"
#include "text/RocCalendar.h"

std::optional<OpeningChoice> HandedOverChoice() {
    OpeningChoice choice{qEnvironmentVariable(FeeScreenFeeMonthVariable).trimmed(),
                         qEnvironmentVariable(FeeScreenClassVariable).trimmed(),
                         qEnvironmentVariable(FeeScreenStudentVariable).trimmed()};
    // One filled variable is enough for a choice; unset and blank ones both read as empty.
    if (choice.FeeMonth.isEmpty() && choice.ClassKey.isEmpty() && choice.StudNo.isEmpty())
        return std::nullopt;
    return choice;
}

void ScreenOpening::OpenAtStart(const std::optional<OpeningChoice>& handedOver,
                                const ChoiceMemory* memory) {
    if (handedOver)
        Open(*handedOver, true);
    else if (memory)
        Open({memory->FeeMonth(), memory->ClassKey(), QString()}, false);
}

void ScreenOpening::Open(const OpeningChoice& choice, bool tell) {
    if (OpenMonth(choice.FeeMonth, tell) && OpenClass(choice.ClassKey, tell))
        OpenStudent(choice.StudNo, tell);
}

// Any month the clerk could type: the one handed over may lie outside the month list.
bool ScreenOpening::OpenMonth(const QString& month, bool tell) {
    // Without a month the current one stays and the class is still tried, whereas an empty class
    // key ends the opening.
    if (month.isEmpty()) return true;
    if (!IsValidYearMonth(month)) {
        Tell(tell, QStringLiteral("收費年月「%1」格式錯誤，請自行選擇年月。").arg(month));
        return false;
    }
    ComboState& months = context_.state.cboFEE_YM;
    months.Text = month;
    selection_.MonthTyped();
    // Looked up after MonthTyped, from the text as it then stands; -1 when the list lacks the
    // month.
    months.ListIndex = static_cast<int>(months.Entries.indexOf(months.Text));
    return true;
}

// A class on roll in the month, else a closed one, as the clerk would find it with 未在籍.
bool ScreenOpening::OpenClass(const QString& classKey, bool tell) {
    if (classKey.isEmpty()) return false;
    int entry = ClassEntry(classKey);
    if (entry < 0) {
        selection_.OnRollChosen(false);
        entry = ClassEntry(classKey);
    }
    if (entry < 0) {
        // Found neither way: the choice goes back to the classes on roll before the message.
        selection_.OnRollChosen(true);
        Tell(tell, QStringLiteral("%1 沒有班級 %2，請自行選擇班級。")
                       .arg(context_.state.txtFEE_YM, classKey));
        return false;
    }
    context_.state.cboCLASS.Choose(entry);
    selection_.ClassChosen();
    return true;
}

void ScreenOpening::OpenStudent(const QString& studNo, bool tell) {
    if (studNo.isEmpty()) return;
    const int row = RosterRowOfStudent(roster_, studNo);
    const ScreenState& state = context_.state;
    // Row 0 is the heading and stands for not found; a student already on the current row needs no
    // RowChanged.
    if (row == 0)
        Tell(tell, QStringLiteral("%1 班級 %2 沒有學生 %3，請自行選擇學生。")
                       .arg(state.txtFEE_YM, state.txtCLASS_NO, studNo));
    else if (row != state.RosterRow)
        classRoster_.RowChanged(row);
}

// The entry of the class list (from 0) holding the class, -1 when the list has none.
int ScreenOpening::ClassEntry(const QString& classKey) const {
    // Element 0 of ClassKeys is the empty text, so the search starts at 1 and a key at element 3
    // is entry 2; ScreenState::ChosenClassKey adds the one back.
    const auto at = context_.state.ClassKeys.indexOf(classKey, 1);
    return at < 0 ? -1 : static_cast<int>(at) - 1;
}

void ScreenOpening::Tell(bool tell, const QString& text) {
    if (tell) context_.dialogs.Show(text, QStringLiteral("注意"), MsgIcon::Information);
}

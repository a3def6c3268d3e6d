/*
 * Keeps what the boxes show apart from the committed month and class, held in txtFEE_YM and
 * txtCLASS_NO. A month or class choice first passes AskSaveChanges, which on refusal sets the
 * boxes back to the committed values. Otherwise the choice is committed and what depends on it is
 * read: the class list for a month, then roster, fee lines and totals for a class.
 */
#include "PeriodSelection.h"

#include <algorithm>

#include "ClassLists.h"
#include "ClassRoster.h"
#include "FeeLines.h"
#include "FeeMonthList.h"
#include "SavePrompt.h"
#include "ScreenContext.h"
#include "ScreenState.h"
#include "StatusReport.h"
#include "data/Gateway.h"
#include "text/Dialogs.h"
#include "text/RocCalendar.h"
#include "text/TextRoutines.h"

void PeriodSelection::LoadLists(const QDate& today) {
    // Committing the month reads the class list, which is then read again for the same month.
    AnswerReuse reuse(context_.db);
    LoadMonthList(today);
    context_.state.txtFEE_YM = ShownMonth(today);
    LoadClassList();
}

void PeriodSelection::LoadMonthList(const QDate& today) {
    ComboState& months = context_.state.cboFEE_YM;
    months.Entries = MonthList(today);
    months.Choose(CurrentMonthEntry);
    MonthChosen();
}

void PeriodSelection::LoadClassList() {
    ScreenState& state = context_.state;
    // Taken before the box is reset below, so that the same class can be chosen again.
    const QString remembered = state.cboCLASS.Text;
    // Index 0 holds an empty key, so box entry 0 belongs to key 1.
    state.ClassKeys = state.ClassNames = QStringList{QString()};
    for (const ClassEntry& entry : ReadClassList(context_.db, context_.branch,
                                                 RocYearMonthToAd(state.txtFEE_YM), state.OnRoll)) {
        state.ClassKeys.append(entry.key);
        state.ClassNames.append(entry.name);
    }

    ComboState& classes = state.cboCLASS;
    classes = ComboState{};
    for (int k = 1; k < state.ClassKeys.size(); ++k)
        classes.Entries.append(state.ClassKeys.at(k) + u'_' + state.ClassNames.at(k));
    const int again = classes.Entries.lastIndexOf(remembered);
    if (again < 0) return;
    classes.Choose(again);
    ClassChosen();
}

void PeriodSelection::MonthChosen() {
    const StatusReport::Working working(context_.status);
    if (!AskSaveChanges()) return;
    const QString month = context_.state.cboFEE_YM.Text;
    if (month != context_.state.txtFEE_YM) CommitMonth(month);
}

bool PeriodSelection::MonthTyped() {
    QString& text = context_.state.cboFEE_YM.Text;
    if (text.isEmpty()) return true;
    if (!IsValidYearMonth(text)) {
        context_.dialogs.Show(QStringLiteral("收費年月 格式錯誤(YYMM)!!!!"), QStringLiteral("注意"),
                              MsgIcon::None);
        return false;
    }
    // Three characters get a leading zero, 905 becoming 0905, before the slash form is compared
    // with the committed month.
    if (text.size() == 3) text.prepend(u'0');
    text = SlashYearMonth(text);
    const QString month = text;
    if (month == context_.state.txtFEE_YM) return true;
    const StatusReport::Working working(context_.status);
    if (AskSaveChanges()) CommitMonth(month);
    return true;
}

void PeriodSelection::CommitMonth(const QString& month) {
    context_.state.txtFEE_YM = month;
    LoadClassList();
    // A committed class is loaded for the new month even when the new list no longer has it.
    if (!context_.state.txtCLASS_NO.isEmpty()) LoadChosenClass();
}

void PeriodSelection::ClassChosen() {
    const StatusReport::Working working(context_.status);
    if (!AskSaveChanges()) return;
    context_.state.txtCLASS_NO = context_.state.ChosenClassKey();
    LoadChosenClass();
}

void PeriodSelection::LoadChosenClass() {
    AnswerReuse reuse(context_.db);
    roster_.LoadRoster();
    feeLines_.LoadFeeLines();
    feeLines_.ComputeTotals();
}

// The save prompt comes only through ClassChosen, when the remembered class is listed again.
void PeriodSelection::OnRollChosen(bool onRoll) {
    context_.state.OnRoll = onRoll;
    LoadClassList();
}

bool PeriodSelection::AskSaveChanges() {
    if (!savePrompt_ || savePrompt_->AskSaveChanges()) return true;
    ScreenState& state = context_.state;
    ComboState& months = state.cboFEE_YM;
    // A typed month may be missing from the list: the index is then -1 while the text still shows
    // it.
    months.ListIndex = static_cast<int>(months.Entries.indexOf(state.txtFEE_YM));
    months.Text = state.txtFEE_YM;
    const auto committedClass = state.ClassKeys.indexOf(state.txtCLASS_NO);
    // Key index 3 gives box entry 2; an empty or unlisted class gives -1, no entry.
    state.cboCLASS.Choose(static_cast<int>(std::max<qsizetype>(committedClass, 0)) - 1);
    return false;
}

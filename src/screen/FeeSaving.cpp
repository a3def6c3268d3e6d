/*
 * Saves the fee lines on the screen for one student and month, and asks whether to save when
 * changes are pending. SaveStudentFees runs its checks in order, each with its own message, and
 * stops at the first that fails. Store then runs Write inside RunHandler, so a failed database
 * call comes back as an empty answer. Write hands over LoadedMonth, the snapshot taken at loading,
 * for comparison, and leaves in changed_ what differed; TellNotStored uses that once Write has
 * returned.
 */
#include "FeeSaving.h"

#include "CellAcceptance.h"
#include "ClassRoster.h"
#include "FeeLineTable.h"
#include "FeeLines.h"
#include "HandlerRun.h"
#include "LineChecks.h"
#include "MonthChanged.h"
#include "MonthWrites.h"
#include "ScreenContext.h"
#include "ScreenState.h"
#include "StatusReport.h"
#include "StudentMonthWrite.h"
#include "UnshownFeeLines.h"
#include "text/Dialogs.h"
#include "text/RocCalendar.h"
#include "text/TextRoutines.h"

namespace {

const QString Check = QStringLiteral("檢查");
const QString Saving = QStringLiteral("存檔中...請稍待... ");
const QString Saved = QStringLiteral("存檔完畢...");
const QString Paragraph = QStringLiteral("\r\n\r\n");

// The roster scrolls back to a remembered row below this one.
constexpr int RosterRowsInView = 18;
constexpr int RosterRowsAbove = 10;

// Shared by the check before the save and by the outcome for payments that arrived after loading.
QString PaymentsPosted() {
    return QStringList{QStringLiteral("已有入帳資料,"),
                       QStringLiteral("請至[學生繳費程式]中,將<入帳費用>刪除 ,  "),
                       QStringLiteral("方可變更應收費用."),
                       QStringLiteral("注意:修改<應收金額>後記得重新入帳.")}
        .join(Paragraph);
}

}  // namespace

bool FeeSaving::SaveStudentFees() {
    if (!CheckFeeMonth() || !CheckStudent() || !CheckLines() || !CheckPayments() ||
        !CheckAllLinesShown())
        return false;
    std::optional<Outcome> outcome;
    {
        // The Working object lives for this block only, so it is gone before the saved text or
        // TellNotStored's message appears.
        const StatusReport::Working working(context_.status);
        context_.status.ReportStatus(Saving);
        outcome = Store();
        context_.status.ReportStatus(QString());
        // After any other outcome the mark stays, so AskSaveChanges will still ask about these
        // edits.
        if (outcome == Outcome::Stored) context_.state.Changed = 0;
    }
    if (outcome == Outcome::Stored) {
        context_.status.ReportStatus(Saved);
        return true;
    }
    if (outcome) TellNotStored(*outcome);
    return false;
}

bool FeeSaving::CheckFeeMonth() {
    if (IsValidYearMonth(context_.state.txtFEE_YM)) return true;
    context_.dialogs.Show(QStringLiteral("收費年月 格式錯誤(YYMM)!!!!"), QStringLiteral("注意"),
                          MsgIcon::None);
    return false;
}

bool FeeSaving::CheckStudent() {
    if (!NzText(context_.state.txtSTUD_NO).isEmpty()) return true;
    context_.dialogs.Show(QStringLiteral("請先輸入學生編號"), Check, MsgIcon::Information);
    return false;
}

bool FeeSaving::CheckLines() {
    // One fault is reported at a time; the next comes up when the person saves again.
    const std::optional<LineFault> fault = FirstLineFault(table_, CellAcceptance::UnknownFeeKind());
    if (!fault) return true;
    const QString text = fault->kind == LineFault::Kind::NoFeeWay
                             ? QStringLiteral("第 %1 筆，請輸入期／月收!!").arg(fault->row)
                         : fault->kind == LineFault::Kind::UnknownFeeKind
                             ? QStringLiteral("第 %1 筆 費用項目 錯誤, 請更正").arg(fault->row)
                             : QStringLiteral("第 %1 和第 %2 筆 費用項目 重複, 請更正")
                                   .arg(fault->row)
                                   .arg(fault->duplicate);
    context_.dialogs.Show(text, Check, MsgIcon::None);
    return false;
}

bool FeeSaving::CheckPayments() {
    const ScreenState& state = context_.state;
    // Any received total other than zero stops the save, a negative one included.
    if (AmountValue(state.txtPAY_AMT_TOT) != 0) {
        context_.dialogs.Show(PaymentsPosted(), Check, MsgIcon::Information);
        return false;
    }
    // The references point into the screen state, which outlasts the loop, so no text is copied.
    struct Way {
        const QString& total;
        const QString& paid;
        const char* name;
        const char* sendTo;
    };
    for (const Way& way : {Way{state.txtTOT1_AMT, state.txtPAY_AMT1, "學期應收 已有入帳,",
                               "請至[學生繳費程式]中,將<入帳費用>刪除 ,  "},
                           Way{state.txtTOT2_AMT, state.txtPAY_AMT2, "每月應收 已有入帳,",
                               "請至[學生繳費程式]中,將<入帳費用>刪除,   "},
                           Way{state.txtTOT3_AMT, state.txtPAY_AMT3, "每期應收 已有入帳,",
                               "請至[學生繳費程式]中,將<入帳費用>刪除,   "}}) {
        // Needed although the total is zero here, because the ways can cancel out: 500 received in
        // the first and -500 in the second give 0, yet the first is refused if its receivable is
        // now 0. A way that still has a receivable, or nothing received, passes.
        if (AmountValue(way.total) != 0 || TextValue(way.paid) <= 0) continue;
        context_.dialogs.Show(
            QStringList{QString::fromUtf8(way.name), QString::fromUtf8(way.sendTo),
                        QStringLiteral("方可刪除應收費用.")}
                .join(Paragraph),
            Check, MsgIcon::Information);
        return false;
    }
    return true;
}

// Stored lines the grid does not show would be deleted unseen.
bool FeeSaving::CheckAllLinesShown() {
    // Loading sets this even when it does not repeat its notice, so each save is refused until a
    // later load clears it.
    const auto& unshown = context_.state.UnshownLines;
    if (!unshown) return true;
    context_.dialogs.Show(UnshownLinesRefusal(*unshown), Check, MsgIcon::Warning);
    return false;
}

// Without a fee month or a class there is nothing to write. A failure of the database has
// been shown when the answer is empty.
std::optional<FeeSaving::Outcome> FeeSaving::Store() {
    const ScreenState& state = context_.state;
    if (NzText(state.txtFEE_YM).isEmpty() || NzText(state.txtCLASS_NO).isEmpty())
        return Outcome::Stored;
    Outcome outcome = Outcome::Stored;
    // RunHandler answers only whether the handler succeeded, so the lambda passes its result out
    // through the captured variable.
    if (!RunHandler(context_.dialogs, context_.status, [this, &outcome] { outcome = Write(); }))
        return std::nullopt;
    return outcome;
}

// In the student month's turn: the month compared with the one shown, then every write as one
// all-or-nothing call. Nothing is asked of the person while the turn is held: others may be
// waiting for it.
FeeSaving::Outcome FeeSaving::Write() {
    ScreenState& state = context_.state;
    // Class, month and student come from the same fields FeeLines loads by, so the comparison
    // concerns the month that was read.
    const StudentMonth key{state.txtCLASS_NO, RocYearMonthToAd(NzText(state.txtFEE_YM)),
                           state.txtSTUD_NO};
    const StudentMonthWrite write =
        WriteStudentMonth(context_.db, context_.branch, key, state.LoadedMonth, [&] {
            // Passed as a callable, so the writes are built when WriteStudentMonth asks for them
            // and not before.
            return StudentMonthWrites(context_.db, context_.branch, key, ShownFees(), userId_,
                                      now_);
        });
    // Kept in a member because the message that needs it is shown later, outside the turn.
    changed_ = write.changed;
    switch (write.end) {
        case StudentMonthWrite::End::Written:
            // The snapshot moves on to what was just written; otherwise the next save would take
            // this one for somebody else's change.
            state.LoadedMonth = write.stored;
            return Outcome::Stored;
        case StudentMonthWrite::End::Changed:
            // A payment among the changes outranks the others: the person gets the payments
            // message, not the one from OfferReading.
            return write.changed.testFlag(StudentMonthPart::Payments) ? Outcome::PaidSinceLoaded
                                                                      : Outcome::Changed;
        case StudentMonthWrite::End::Incomplete:
            break;
    }
    return Outcome::Incomplete;
}

// The lines in row order as the save stores them: amounts to whole units as the grid shows them.
MonthFees FeeSaving::ShownFees() const {
    MonthFees fees{context_.state.txtREMK, {}};
    for (int row = 1; row <= FeeLineTable::MaxFeeLines; ++row) {
        auto cell = [this, row](int column) { return table_.Cell(row, column); };
        // A row without a fee kind is left out, but the others keep their numbers: with rows 1 and
        // 3 filled, the lines are stored as 1 and 3, not 1 and 2.
        if (NzText(cell(FeeLineTable::FeeKind)).isEmpty()) continue;
        fees.lines.append(
            {row, cell(FeeLineTable::FeeKind), cell(FeeLineTable::FeeWay),
             AmountValue(cell(FeeLineTable::Amount)), AmountValue(cell(FeeLineTable::Discount)),
             AmountValue(cell(FeeLineTable::LineTotal)), cell(FeeLineTable::LineRemark)});
    }
    return fees;
}

// Called for outcomes other than Stored; changed_ still holds what the last Write found.
void FeeSaving::TellNotStored(Outcome outcome) {
    if (outcome == Outcome::PaidSinceLoaded)
        context_.dialogs.Show(PaymentsPosted(), Check, MsgIcon::Information);
    else if (outcome == Outcome::Changed)
        OfferReading(context_.dialogs, feeLines_, changed_, QStringLiteral("存檔"));
    else
        context_.dialogs.Show(QStringLiteral("存檔未完成：只寫入了一部分資料。\r\n"
                                             "畫面上的費用仍未存檔，請再存檔一次。"),
                              QStringLiteral("注意"), MsgIcon::Warning);
}

// True lets the caller go on: nothing was pending, the changes were given up, or they were saved.
// False means the person cancelled or the save did not succeed.
bool FeeSaving::AskSaveChanges() {
    ScreenState& state = context_.state;
    if (state.Changed != 1) return true;
    // Escape or the box's close button answers Cancel: the person stays with the edits.
    const MsgAnswer answer =
        context_.dialogs.Show(QStringLiteral("是否變更儲存??"), QStringLiteral("變更儲存"),
                              MsgIcon::Question, MsgButtons::YesNoCancel);
    if (answer == MsgAnswer::Cancel) return false;
    if (answer != MsgAnswer::Yes) {
        // Answering No drops only the mark; the texts on the screen are not restored here.
        state.Changed = 0;
        return true;
    }
    // Noted before the save, so that a roster row that changes meanwhile can be set back through
    // RowChanged.
    state.SavedRosterRow = static_cast<short>(state.RosterRow);
    const bool saved = SaveStudentFees();
    if (state.RosterRow != state.SavedRosterRow) roster_.RowChanged(state.SavedRosterRow);
    // Runs whether or not the save succeeded. Row 25 puts row 15 at the top, leaving ten rows
    // above it; up to row 18 the top row is left alone.
    if (state.SavedRosterRow > RosterRowsInView)
        state.RosterTopRow = state.SavedRosterRow - RosterRowsAbove;
    return saved;
}

/*
 * Deletes one student's fees for a class and month: first the checks on what the screen shows,
 * then the question, then the write, and last the message about its outcome. Payments are looked
 * at twice, in the amounts on the screen before the question and in the write's answer afterwards,
 * since some may have been posted after the month was loaded. The StudentMonthWrite that Delete
 * returns carries the outcome out of the handler to Tell.
 */
#include "FeeDeletion.h"

#include "FeeLines.h"
#include "HandlerRun.h"
#include "MonthChanged.h"
#include "MonthDeletion.h"
#include "ScreenContext.h"
#include "ScreenState.h"
#include "StatusReport.h"
#include "StudentMonthWrite.h"
#include "text/Dialogs.h"
#include "text/RocCalendar.h"
#include "text/TextRoutines.h"

namespace {

const QString Attention = QStringLiteral("注意");

// Payments are deleted first, in the payment program; the save's messages say it alike.
QString PaymentsFirst() {
    return QStringList{QStringLiteral("已有入帳資料,"),
                       QStringLiteral("請至[學生繳費程式]中,將<入帳費用>刪除,   "),
                       QStringLiteral("方可刪除應收費用.")}
        .join(QStringLiteral("\r\n\r\n"));
}

}  // namespace

void FeeDeletion::DeleteStudentFees() {
    if (!CheckInput() || !CheckPayments() || !Confirmed()) return;
    StudentMonthWrite write;
    {
        // Ends with this block, before Tell opens a message and waits for the person.
        const StatusReport::Working working(context_.status);
        const bool ran = RunHandler(context_.dialogs, context_.status, [this, &write] {
            write = Delete();
            // Any other end leaves the lines on the screen as they are; Tell then says what
            // happened.
            if (write.end != StudentMonthWrite::End::Written) return;
            feeLines_.LoadFeeLines();
            feeLines_.ComputeTotals();
            context_.status.ReportStatus(QStringLiteral("刪除完畢..."));
        });
        // Without a completed run, write may still be as it was created, so there is no outcome to
        // tell.
        if (!ran) return;
    }
    Tell(write);
}

bool FeeDeletion::CheckInput() {
    const ScreenState& state = context_.state;
    // Only the first gap is reported, in the order student, month, class: with month and class
    // both missing, the person is asked for the month.
    const char* missing = state.txtSTUD_NO.isEmpty()     ? "請先選擇要刪除之學生"
                          : state.txtFEE_YM.isEmpty()    ? "請先選擇要刪除之年月"
                          : state.cboCLASS.ListIndex < 0 ? "請先選擇要刪除之班級"
                                                         : nullptr;
    if (!missing) return true;
    context_.dialogs.Show(QString::fromUtf8(missing), Attention, MsgIcon::None);
    return false;
}

// What the screen shows as received: the student month's payments as loaded.
bool FeeDeletion::CheckPayments() {
    const ScreenState& state = context_.state;
    for (const QString* paid : {&state.txtPAY_AMT1, &state.txtPAY_AMT2, &state.txtPAY_AMT3})
        if (TextValue(*paid) != 0) {
            context_.dialogs.Show(PaymentsFirst(), QStringLiteral("檢查"), MsgIcon::Information);
            return false;
        }
    return true;
}

// The question names only the fee month, on a line of its own between blanks.
bool FeeDeletion::Confirmed() {
    const QString text = QStringLiteral("是否確定要刪除 ") + u'\n' + u' ' +
                         context_.state.txtFEE_YM + u' ' + u'\n' + QStringLiteral(" 的費用資料??");
    return context_.dialogs.Show(text, QStringLiteral("刪除資料"), MsgIcon::Question,
                                 MsgButtons::YesNo) == MsgAnswer::Yes;
}

// Nothing is asked of the person while the turn is held.
StudentMonthWrite FeeDeletion::Delete() {
    const ScreenState& state = context_.state;
    const QString& branch = context_.branch;
    const StudentMonth key{state.txtCLASS_NO, RocYearMonthToAd(state.txtFEE_YM), state.txtSTUD_NO};
    // The deletion is worked out when WriteStudentMonth calls for it, not beforehand; LoadedMonth
    // gives it the month as the screen read it.
    return WriteStudentMonth(context_.db, branch, key, state.LoadedMonth,
                             [&] { return StudentMonthDeletion(context_.db, branch, key); });
}

void FeeDeletion::Tell(const StudentMonthWrite& write) {
    switch (write.end) {
        case StudentMonthWrite::End::Written:
            return;
        case StudentMonthWrite::End::Changed:
            // Payments go before other changes: reading the month again would not make it
            // deletable while they exist.
            if (write.changed.testFlag(StudentMonthPart::Payments))
                context_.dialogs.Show(PaymentsFirst(), QStringLiteral("檢查"),
                                      MsgIcon::Information);
            else
                OfferReading(context_.dialogs, feeLines_, write.changed, QStringLiteral("刪除"));
            return;
        case StudentMonthWrite::End::Incomplete:
            context_.dialogs.Show(QStringLiteral("刪除未完成：只刪除了一部分資料，請再刪除一次。"),
                                  Attention, MsgIcon::Warning);
    }
}

#include "FeeDeletion.h"

#include "BusyPointer.h"
#include "HandlerRun.h"
#include "ProcessingFlag.h"
#include "ScreenContext.h"
#include "ScreenState.h"
#include "data/Gateway.h"
#include "data/Queries.h"
#include "data/StudentMonthTransaction.h"
#include "text/Dialogs.h"
#include "text/RocCalendar.h"
#include "text/TextRoutines.h"

namespace {

const QString Attention = QStringLiteral("注意");

QString DeleteFrom(const QString& table, const QString& branch, const StudentMonth& key) {
    return QStringLiteral("Delete From ") + table + u' ' + QStringLiteral(" Where STUD_NO = '") +
           QuoteDoubled(key.StudNo) + QStringLiteral("' ") + QStringLiteral(" AND BRANCH='") +
           QuoteDoubled(branch) + QStringLiteral("' ") + QStringLiteral(" AND CLASS_NO = '") +
           QuoteDoubled(key.ClassKey) + QStringLiteral("' ") + QStringLiteral(" AND FEE_YM = '") +
           QuoteDoubled(key.FeeMonth) + QStringLiteral("' ");
}

}  // namespace

void FeeDeletion::DeleteStudentFees() {
    if (!CheckInput() || !Confirmed()) return;
    bool complete = true;
    {
        BusyPointer busy;
        if (!RunHandler(context_.dialogs, context_.status,
                        [this, &complete] { complete = Delete(); }))
            return;
    }
    if (complete) context_.state.UnshownLines.reset();  // nothing stored is left unshown
    if (!complete)
        context_.dialogs.Show(QStringLiteral("刪除未完成：只刪除了一部分資料，請再刪除一次。"),
                              Attention, MsgIcon::Warning);
}

bool FeeDeletion::CheckInput() {
    const ScreenState& state = context_.state;
    const char* missing = state.txtSTUD_NO.isEmpty()     ? "請先選擇要刪除之學生"
                          : state.txtFEE_YM.isEmpty()    ? "請先選擇要刪除之年月"
                          : state.cboCLASS.ListIndex < 0 ? "請先選擇要刪除之班級"
                                                         : nullptr;
    if (!missing) return true;
    context_.dialogs.Show(QString::fromUtf8(missing), Attention, MsgIcon::None);
    return false;
}

// The question names only the fee month, on a line of its own between blanks.
bool FeeDeletion::Confirmed() {
    const QString text = QStringLiteral("是否確定要刪除 ") + u'\n' + u' ' +
                         context_.state.txtFEE_YM + u' ' + u'\n' + QStringLiteral(" 的費用資料??");
    return context_.dialogs.Show(text, QStringLiteral("刪除資料"), MsgIcon::Question,
                                 MsgButtons::YesNo) == MsgAnswer::Yes;
}

// Answers whether every statement ran; nothing is asked of the person while the turn is held.
bool FeeDeletion::Delete() {
    const ScreenState& state = context_.state;
    const QString& branch = context_.branch;
    const StudentMonth key{state.txtCLASS_NO, RocYearMonthToAd(state.txtFEE_YM), state.txtSTUD_NO};
    StudentMonthTransaction transaction(context_.db, branch, key.ClassKey, key.FeeMonth,
                                        NzText(key.StudNo));
    QStringList writes;
    if (StoredZ1Lines(context_.db, branch, key) > 0)
        writes.append(ResetProcessingFlag(branch, key.ClassKey, key.StudNo));
    writes.append(DeleteFrom(QStringLiteral("TFT08"), branch, key));
    writes.append(DeleteFrom(QStringLiteral("TFM05"), branch, key));
    if (!context_.db.ExecuteStatements(writes)) return false;
    transaction.Commit();
    return true;
}

/*
 * Runs a handler and turns a DbError into a cleared status, an error message and the answer false;
 * other exceptions pass on to the caller.
 */
#include "HandlerRun.h"

#include "StatusReport.h"
#include "data/DbError.h"
#include "startup/Dialogs.h"

namespace {

// A timeout gets its own wording without the error number; other errors show number and
// description.
QString ErrorText(const DbError& error) {
    if (error.Number() == DbError::TimeoutNumber)
        return QStringLiteral("網路壅塞造成功能並未執行成功，請將此狀況告知系統人員：\r\r") +
               error.Description();
    return QStringLiteral("執行錯誤，請將此狀況告知系統人員：\r\rError Code:") +
           QString::number(error.Number()) + u'\r' + error.Description();
}

}  // namespace

bool RunHandler(Dialogs& dialogs, StatusReport& status, const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const DbError& error) {
        // The pointers of the handler have been restored on the way out.
        status.ReportStatus(QString());
        dialogs.Show(ErrorText(error), QStringLiteral("SQL 問題"), MsgIcon::Error);
        return false;
    }
}

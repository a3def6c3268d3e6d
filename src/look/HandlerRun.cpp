#include "HandlerRun.h"

#include "StatusReport.h"
#include "data/DbError.h"
#include "data/DbErrorMessage.h"
#include "text/Dialogs.h"

bool RunHandler(Dialogs& dialogs, StatusReport& status, const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const DbError& error) {
        // The pointers of the handler have been restored on the way out.
        status.ReportStatus(QString());
        dialogs.Show(DbErrorMessage(error), DbErrorTitle(), MsgIcon::Error);
        return false;
    }
}

#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "DbError.h"
#include "Gateway.h"

class Dialogs;

// A file of this name beside connect.TXT (its content does not matter) says that the
// installation accepts saves sent statement by statement to a remote object without the batch
// call, where a failure part-way leaves the first statements written.
inline const QString NonAtomicSaveFileName = QStringLiteral("NonAtomicSave.TXT");

// Mode 3: the remote business object over HTTP. Loads the statement key from
// appDir + "../Report/Enc.rpt"; raises DbError when the key file is missing or unreadable.
std::unique_ptr<Gateway> OpenRemoteGateway(const QString& address, const QString& appDir,
                                           Dialogs& dialogs);

// What the person is told about one remote statement: "執行失敗！" when it did not run, then
// the detail of the error the call left pending, if any.
void ReportRemoteOutcome(Dialogs& dialogs, bool ran, const std::optional<DbError>& pending,
                         const QString& signedStatement);

#pragma once

#include <memory>

#include "Gateway.h"

class Dialogs;

// Mode 3: the remote business object over HTTP. Loads the statement key from
// appDir + "../Report/Enc.rpt"; raises DbError when the key file is missing or unreadable.
std::unique_ptr<Gateway> OpenRemoteGateway(const QString& address, const QString& appDir,
                                           Dialogs& dialogs);

#include "RemoteGateway.h"

#include "DbError.h"

std::unique_ptr<Gateway> OpenRemoteGateway(const QString&, const QString&, Dialogs&) {
    throw DbError(-1, QStringLiteral("remote mode is not available"));
}

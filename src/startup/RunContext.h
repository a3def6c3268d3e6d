#pragma once

#include <QString>
#include <memory>

#include "data/Gateway.h"

// The program-wide values learnt at start-up. After start-up they are only read.
struct RunContext {
    QString UserId;
    QString CmdToken2;
    QString BranchCode;
    QString CmdToken4;
    QString AppDir;  // the program's folder, ending in exactly one separator
    QString ConnectionText;
    short ConnectionMode = 0;
    std::unique_ptr<Gateway> Connection;  // the gateway of the chosen mode

    Gateway& Db() { return *Connection; }
};

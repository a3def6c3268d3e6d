#pragma once

#include <QString>
#include <QStringList>
#include <chrono>

#include "ClerkTally.h"

class Gateway;
class WriteLedger;

// One run of the clerks against copies of the service on one database.
struct ScaleOutSetup {
    QString serviceProgram;
    QStringList serviceArguments;  // all but the port
    int firstPort = 18471;
    QString appDir;  // the clerks' installation folder: its ../Report/Enc.rpt is the key
    QStringList branches;
    int clerks = 200;
    double seconds = 20;
    std::chrono::milliseconds pause{0};  // a clerk's mean pause between two pieces of work
    QString saveMonth;                   // "YYYYMM"
    QString paymentMonth;                // "YYYYMM"
    QStringList feeKinds;
    QString clerkPrefix;  // of every clerk's user id
};

// What a run measured: the clerks' tally, and the CPU seconds each side used meanwhile.
struct ScaleOutFigures {
    int instances = 0;
    int clerks = 0;  // that opened their screens and worked
    double seconds = 0;
    ClerkTally tally;
    double clientCpu = 0;    // this process: the clerks' programs
    double serviceCpu = 0;   // the services together
    double databaseCpu = 0;  // PostgreSQL's server processes of the services' connections
    double machineBusy = 0;  // every core of the machine, every process
    double machineTotal = 0;
    QString failure;  // why the run could not be made
};

// Starts `instances` services, runs the clerks for the setup's seconds (clerk n works in
// branch n / 2 through service n mod instances, as a load balancer spreads connections),
// stops the services. `run` numbers the runs on one ledger; `admin` reads PostgreSQL's own view
// of its processes.
ScaleOutFigures RunClerks(const ScaleOutSetup& setup, int run, int instances, WriteLedger& ledger,
                          Gateway& admin);

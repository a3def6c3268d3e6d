#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <variant>

#include "SuiteStatements.h"

// How the remote service runs. Without a listen address it stays on loopback.
struct ServiceSettings {
    static constexpr int DefaultPort = 8720;
    static constexpr int DefaultStatementSeconds = 30;
    static constexpr int DefaultMaxAnswerMegabytes = 16;
    static constexpr int DefaultWorkers = 8;
    static constexpr int DefaultRequestSeconds = 10;
    static constexpr int DefaultSqliteHeapMegabytes = 256;

    QString listenHost = QStringLiteral("127.0.0.1");
    int port = DefaultPort;   // 0: any free port
    QString databaseText;     // a connection text of the direct mode
    QString keyFilePath;      // the key file the calls are checked against
    QString certificatePath;  // both set: TLS
    QString privateKeyPath;
    QString clientCaPath;  // set: TLS clients must present a certificate this CA signed
    QString appDir;        // where relative database paths start
    std::chrono::milliseconds statementLimit =  // a statement running longer is stopped
        std::chrono::seconds(DefaultStatementSeconds);
    // A request must arrive whole within this time; an idle connection is closed after it.
    std::chrono::milliseconds requestTime = std::chrono::seconds(DefaultRequestSeconds);
    int workers = DefaultWorkers;  // statements run at once, each worker on its own connection
    qint64 maxAnswerBytes = qint64{DefaultMaxAnswerMegabytes} * 1024 * 1024;  // of one answer
    StatementPolicy statements = StatementPolicy::Suite;
    // SQLite's heap, all connections together: a statement needing more fails.
    qint64 sqliteHeapBytes = qint64{DefaultSqliteHeapMegabytes} * 1024 * 1024;

    bool UsesTls() const { return !certificatePath.isEmpty(); }
};

// The settings from the service's command line (arguments[0] is the program); the text of
// the mistake and the usage when they cannot be used. The key file defaults to ../Report/Enc.rpt
// next to the program, as for the client.
std::variant<ServiceSettings, QString> ParseServiceArguments(const QStringList& arguments,
                                                             const QString& programDir);

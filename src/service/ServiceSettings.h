#pragma once

#include <QString>
#include <QStringList>
#include <variant>

// How the remote service runs. Without a listen address it stays on loopback.
struct ServiceSettings {
    static constexpr int DefaultPort = 8720;

    QString listenHost = QStringLiteral("127.0.0.1");
    int port = DefaultPort;   // 0: any free port
    QString databaseText;     // a connection text of the direct mode
    QString keyFilePath;      // the key file the calls are checked against
    QString certificatePath;  // both set: TLS
    QString privateKeyPath;
    QString appDir;  // where relative database paths start

    bool UsesTls() const { return !certificatePath.isEmpty(); }
};

// The settings from the service's command line (arguments[0] is the program); the text of
// the mistake and the usage when they cannot be used. The key file defaults to ../Report/Enc.rpt
// next to the program, as for the client.
std::variant<ServiceSettings, QString> ParseServiceArguments(const QStringList& arguments,
                                                             const QString& programDir);

#include "ServiceSettings.h"

#include <QCommandLineParser>

#include "data/StatementKey.h"

std::variant<ServiceSettings, QString> ParseServiceArguments(const QStringList& arguments,
                                                             const QString& programDir) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Runs signed SQL text of the fee program on its own database."));
    const QCommandLineOption listen(QStringLiteral("listen"),
                                    QStringLiteral("Address to listen on (default 127.0.0.1)."),
                                    QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(
        QStringLiteral("port"),
        QStringLiteral("Port to listen on (default %1).").arg(ServiceSettings::DefaultPort),
        QStringLiteral("port"), QString::number(ServiceSettings::DefaultPort));
    const QCommandLineOption database(QStringLiteral("database"),
                                      QStringLiteral("Connection text of the database."),
                                      QStringLiteral("text"));
    const QCommandLineOption keyFile(QStringLiteral("key-file"),
                                     QStringLiteral("Key file (default ../Report/Enc.rpt)."),
                                     QStringLiteral("path"), KeyFilePath(programDir));
    const QCommandLineOption certificate(QStringLiteral("tls-cert"),
                                         QStringLiteral("PEM certificate: serve HTTPS."),
                                         QStringLiteral("path"));
    const QCommandLineOption privateKey(QStringLiteral("tls-key"),
                                        QStringLiteral("PEM private key of the certificate."),
                                        QStringLiteral("path"));
    const QCommandLineOption statementSeconds(
        QStringLiteral("statement-seconds"),
        QStringLiteral("Longest time a statement may run (default %1).")
            .arg(ServiceSettings::DefaultStatementSeconds),
        QStringLiteral("seconds"), QString::number(ServiceSettings::DefaultStatementSeconds));
    const QCommandLineOption maxAnswer(
        QStringLiteral("max-answer-mb"),
        QStringLiteral("Largest answer of a query in MiB (default %1).")
            .arg(ServiceSettings::DefaultMaxAnswerMegabytes),
        QStringLiteral("MiB"), QString::number(ServiceSettings::DefaultMaxAnswerMegabytes));
    const QCommandLineOption workers(
        QStringLiteral("workers"),
        QStringLiteral("Statements run at once, each on its own connection (default %1).")
            .arg(ServiceSettings::DefaultWorkers),
        QStringLiteral("count"), QString::number(ServiceSettings::DefaultWorkers));
    const QCommandLineOption clientCa(
        QStringLiteral("tls-client-ca"),
        QStringLiteral("PEM CA: TLS clients must present a certificate it signed."),
        QStringLiteral("path"));
    const QCommandLineOption requestSeconds(
        QStringLiteral("request-seconds"),
        QStringLiteral("Time a request may take to arrive; idle connections close after it "
                       "(default %1).")
            .arg(ServiceSettings::DefaultRequestSeconds),
        QStringLiteral("seconds"), QString::number(ServiceSettings::DefaultRequestSeconds));
    const QCommandLineOption statements(
        QStringLiteral("statements"),
        QStringLiteral("Statements run: suite (those of the suite's programs, the default) or "
                       "any-dml (any one SELECT, INSERT, UPDATE or DELETE)."),
        QStringLiteral("which"), QStringLiteral("suite"));
    parser.addOptions({listen, port, database, keyFile, certificate, privateKey, clientCa,
                       statementSeconds, requestSeconds, maxAnswer, workers, statements});
    if (!parser.parse(arguments)) return parser.errorText() + u'\n' + parser.helpText();
    if (!parser.positionalArguments().isEmpty())
        return QStringLiteral("unexpected argument: %1").arg(parser.positionalArguments().first());

    ServiceSettings settings;
    settings.listenHost = parser.value(listen);
    bool numeric = false;
    settings.port = parser.value(port).toInt(&numeric);
    if (!numeric || settings.port < 0 || settings.port > 65535)
        return QStringLiteral("--port wants a number from 0 to 65535");
    const int seconds = parser.value(statementSeconds).toInt(&numeric);
    settings.statementLimit = std::chrono::seconds(seconds);
    if (!numeric || seconds < 1)
        return QStringLiteral("--statement-seconds wants a whole number of seconds from 1");
    const int megabytes = parser.value(maxAnswer).toInt(&numeric);
    if (!numeric || megabytes < 1) return QStringLiteral("--max-answer-mb wants a number from 1");
    settings.maxAnswerBytes = qint64{megabytes} * 1024 * 1024;
    const int request = parser.value(requestSeconds).toInt(&numeric);
    settings.requestTime = std::chrono::seconds(request);
    if (!numeric || request < 1)
        return QStringLiteral("--request-seconds wants a whole number of seconds from 1");
    settings.workers = parser.value(workers).toInt(&numeric);
    if (!numeric || settings.workers < 1 || settings.workers > 256)
        return QStringLiteral("--workers wants a number from 1 to 256");
    if (parser.value(statements) == u"any-dml")
        settings.statements = StatementPolicy::AnyDml;
    else if (parser.value(statements) != u"suite")
        return QStringLiteral("--statements wants suite or any-dml");
    settings.databaseText = parser.value(database);
    if (settings.databaseText.isEmpty()) return QStringLiteral("--database is required");
    settings.keyFilePath = parser.value(keyFile);
    settings.certificatePath = parser.value(certificate);
    settings.privateKeyPath = parser.value(privateKey);
    if (settings.certificatePath.isEmpty() != settings.privateKeyPath.isEmpty())
        return QStringLiteral("--tls-cert and --tls-key go together");
    settings.clientCaPath = parser.value(clientCa);
    if (!settings.clientCaPath.isEmpty() && !settings.UsesTls())
        return QStringLiteral("--tls-client-ca needs --tls-cert and --tls-key");
    settings.appDir = programDir;
    return settings;
}

/*
 * Turns the service's command line into a ServiceSettings, or into the text of the first mistake
 * found. The options are declared first, the numeric ones through NumberOption(), then parsed
 * together, then read and checked one after another, so a later mistake stays unmentioned until
 * the earlier one is corrected. Defaults are handed to the parser as text and pass the same
 * conversions and checks as typed values. Paths given here are checked for presence and for
 * fitting together, but not opened.
 */
#include "ServiceSettings.h"

#include <QCommandLineParser>

#include "data/StatementKey.h"

namespace {

// An option taking a number, its default named in its description.
QCommandLineOption NumberOption(const char* name, const char* description, const char* valueName,
                                int defaultValue) {
    // The default reaches the help text and the parser from one argument, so the two cannot
    // disagree: with 8 for "workers" the help ends in "(default 8)." and an absent option reads as
    // "8". The description must hold no %1 of its own, since the second arg() fills the lowest
    // marker left.
    return QCommandLineOption(
        QString::fromLatin1(name),
        QStringLiteral("%1 (default %2).").arg(QString::fromUtf8(description)).arg(defaultValue),
        QString::fromLatin1(valueName), QString::number(defaultValue));
}

}  // namespace

std::variant<ServiceSettings, QString> ParseServiceArguments(const QStringList& arguments,
                                                             const QString& programDir) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Runs signed SQL text of the fee program on its own database."));
    // The parser's default replaces the member default in ServiceSettings, which repeats the same
    // address; a change belongs in both places.
    const QCommandLineOption listen(QStringLiteral("listen"),
                                    QStringLiteral("Address to listen on (default 127.0.0.1)."),
                                    QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port =
        NumberOption("port", "Port to listen on", "port", ServiceSettings::DefaultPort);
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
    const QCommandLineOption statementSeconds =
        NumberOption("statement-seconds", "Longest time a statement may run", "seconds",
                     ServiceSettings::DefaultStatementSeconds);
    const QCommandLineOption maxAnswer =
        NumberOption("max-answer-mb", "Largest answer of a query in MiB", "MiB",
                     ServiceSettings::DefaultMaxAnswerMegabytes);
    const QCommandLineOption workers =
        NumberOption("workers", "Statements run at once, each on its own connection", "count",
                     ServiceSettings::DefaultWorkers);
    const QCommandLineOption clientCa(
        QStringLiteral("tls-client-ca"),
        QStringLiteral("PEM CA: TLS clients must present a certificate it signed."),
        QStringLiteral("path"));
    const QCommandLineOption requestSeconds = NumberOption(
        "request-seconds", "Time a request may take to arrive; idle connections close after it",
        "seconds", ServiceSettings::DefaultRequestSeconds);
    const QCommandLineOption statements(
        QStringLiteral("statements"),
        QStringLiteral("Statements run: suite (those of the suite's programs, the default) or "
                       "any-dml (any one SELECT, INSERT, UPDATE or DELETE)."),
        QStringLiteral("which"), QStringLiteral("suite"));
    const QCommandLineOption sqliteHeap = NumberOption(
        "sqlite-heap-mb",
        "SQLite's heap in MiB, all connections together; a statement needing more fails", "MiB",
        ServiceSettings::DefaultSqliteHeapMegabytes);
    // An option declared above but missing from this list would be refused as unknown when typed.
    parser.addOptions({listen, port, database, keyFile, certificate, privateKey, clientCa,
                       statementSeconds, requestSeconds, maxAnswer, workers, statements,
                       sqliteHeap});
    // parse() only reports a failure, where process() would end the program itself. No help option
    // is registered, so --help lands here as an unknown option and is answered with the usage as
    // well.
    if (!parser.parse(arguments)) return parser.errorText() + u'\n' + parser.helpText();
    if (!parser.positionalArguments().isEmpty())
        return QStringLiteral("unexpected argument: %1").arg(parser.positionalArguments().first());

    ServiceSettings settings;
    settings.listenHost = parser.value(listen);
    bool numeric = false;
    // toInt() gives 0 for a text that is no int, and 0 is a valid port, so the flag is what keeps
    // "--port abc" from meaning any free port.
    settings.port = parser.value(port).toInt(&numeric);
    if (!numeric || settings.port < 0 || settings.port > 65535)
        return QStringLiteral("--port wants a number from 0 to 65535");
    // The conversions share one flag and each overwrites it, so it has to be tested before the
    // next toInt(). The limit is kept in milliseconds: 30 becomes 30000.
    const int seconds = parser.value(statementSeconds).toInt(&numeric);
    settings.statementLimit = std::chrono::seconds(seconds);
    if (!numeric || seconds < 1)
        return QStringLiteral("--statement-seconds wants a whole number of seconds from 1");
    const int megabytes = parser.value(maxAnswer).toInt(&numeric);
    if (!numeric || megabytes < 1) return QStringLiteral("--max-answer-mb wants a number from 1");
    // Widened before multiplying: 2048 MiB is 2147483648 bytes, one more than a 32-bit int holds.
    settings.maxAnswerBytes = qint64{megabytes} * 1024 * 1024;
    const int request = parser.value(requestSeconds).toInt(&numeric);
    settings.requestTime = std::chrono::seconds(request);
    if (!numeric || request < 1)
        return QStringLiteral("--request-seconds wants a whole number of seconds from 1");
    settings.workers = parser.value(workers).toInt(&numeric);
    if (!numeric || settings.workers < 1 || settings.workers > 256)
        return QStringLiteral("--workers wants a number from 1 to 256");
    // Only any-dml assigns; suite leaves the member's default standing, so that default must
    // remain Suite. The comparison is case-sensitive: "Suite" is refused.
    if (parser.value(statements) == u"any-dml")
        settings.statements = StatementPolicy::AnyDml;
    else if (parser.value(statements) != u"suite")
        return QStringLiteral("--statements wants suite or any-dml");
    const int heapMegabytes = parser.value(sqliteHeap).toInt(&numeric);
    if (!numeric || heapMegabytes < 1)
        return QStringLiteral("--sqlite-heap-mb wants a number from 1");
    settings.sqliteHeapBytes = qint64{heapMegabytes} * 1024 * 1024;
    settings.databaseText = parser.value(database);
    // Catches both an absent option, which has no default here, and an empty text given to it.
    if (settings.databaseText.isEmpty()) return QStringLiteral("--database is required");
    settings.keyFilePath = parser.value(keyFile);
    settings.certificatePath = parser.value(certificate);
    settings.privateKeyPath = parser.value(privateKey);
    // The two differ only when exactly one path is given. UsesTls() looks at the certificate
    // alone, so this check must come before its use below.
    if (settings.certificatePath.isEmpty() != settings.privateKeyPath.isEmpty())
        return QStringLiteral("--tls-cert and --tls-key go together");
    settings.clientCaPath = parser.value(clientCa);
    // Client certificates are asked for in the TLS handshake, so without TLS the option could have
    // no effect; it is refused instead of being ignored.
    if (!settings.clientCaPath.isEmpty() && !settings.UsesTls())
        return QStringLiteral("--tls-client-ca needs --tls-cert and --tls-key");
    settings.appDir = programDir;
    return settings;
}

/*
 * Starts the service copies one after another and stops them together. Each copy writes to its own
 * log file, which the constructor polls until the service names its address there; that address is
 * what callers get to connect to.
 */
#include "ServiceFleet.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

namespace {

// The service's log so far, until it names its address or `seconds` have passed.
QString WaitForServing(const QString& logPath, const QProcess& service, int seconds) {
    QElapsedTimer waited;
    waited.start();
    QString log;
    // Also ends when the program has exited, so a service that fails at once does not cost the
    // full wait. The log read so far is still returned, as it tells why.
    while (waited.elapsed() < seconds * 1000 && service.state() != QProcess::NotRunning) {
        QFile file(logPath);
        if (file.open(QIODevice::ReadOnly)) log = QString::fromUtf8(file.readAll());
        if (log.contains(QStringLiteral("serving "))) break;
        QThread::msleep(20);
    }
    return log;
}

}  // namespace

ServiceFleet::ServiceFleet(const QString& program, const QStringList& arguments, int copies,
                           int firstPort, const QString& logFolder) {
    const QRegularExpression serving(QStringLiteral("serving (http://\\S+)"));
    for (int n = 0; n < copies; ++n) {
        auto& service = services_.emplace_back(std::make_unique<QProcess>());
        // To a file: a pipe nobody reads would stop the service once it is full.
        const QString logPath = QStringLiteral("%1/service-%2.log").arg(logFolder).arg(n + 1);
        service->setProcessChannelMode(QProcess::MergedChannels);
        service->setStandardOutputFile(logPath);
        service->start(program, QStringList(arguments)
                                    << QStringLiteral("--port") << QString::number(firstPort + n));
        const QString log = WaitForServing(logPath, *service, 30);
        const QRegularExpressionMatch match = serving.match(log);
        if (!match.hasMatch()) {
            failure_ = log;
            // All or nothing: one failed copy empties the list. The copies already running stay in
            // services_, and the destructor stops them.
            addresses_.clear();
            return;
        }
        addresses_.append(match.captured(1));
    }
}

ServiceFleet::~ServiceFleet() {
    // All are told to stop before the first is waited for, so they shut down side by side.
    for (auto& service : services_) service->terminate();
    for (auto& service : services_)
        if (!service->waitForFinished(10000)) service->kill();
}

QList<qint64> ServiceFleet::ProcessIds() const {
    QList<qint64> pids;
    for (const auto& service : services_) pids.append(service->processId());
    return pids;
}

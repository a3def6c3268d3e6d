/*
 * Receives a call, copies out the signed SQL it carries, repeats the call to the target with a
 * pooled client and hands back the status and body. One mutex guards both the list of statements
 * and the pool of idle clients; it is free during the forwarded call, so calls can overlap. The
 * constructor starts the server and the destructor stops it before the state its handler uses goes
 * away.
 */
#include "ServiceRelay.h"

#include <QUrl>
#include <mutex>
#include <vector>

#include "HttpServer.h"
#include "data/HttpClient.h"
#include "data/RemoteWire.h"

namespace {

constexpr qsizetype ChecksumLength = 10;

// The signed statements of a call's body; none when it is not a call's body.
QStringList SignedStatements(const std::string& path, const std::string& body) {
    const QByteArray bytes = QByteArray::fromStdString(body);
    if (path.ends_with("/" + RemoteWire::BatchOperation.toStdString())) {
        const auto batch = RemoteWire::DecodeBatchArguments(bytes);
        if (!batch) return {};
        // The texts are grouped by kind: the statements, then the read-backs, then the
        // expectations' queries.
        QStringList texts = batch->signedStatements + batch->signedReadBacks;
        for (const RemoteWire::Expectation& expectation : batch->expectations)
            texts.append(expectation.signedQuery);
        return texts;
    }
    // Only the first argument counts as the statement. A body that does not decode, or holds no
    // argument, adds nothing to the list but is still passed on.
    const auto arguments = RemoteWire::DecodeArguments(bytes);
    return arguments && !arguments->isEmpty() ? QStringList{arguments->first()} : QStringList{};
}

}  // namespace

struct ServiceRelay::Running {
    Running(const QUrl& service, Calls calls)
        : target(HttpEndpoint::Plain(service.host().toStdString(), service.port())),
          server(HttpServer::Options::Loopback(),
                 [this, calls](const HttpRequest& request) { return Pass(request, calls); }) {}

    HttpReply Pass(const HttpRequest& request, Calls calls) {
        if (calls == Calls::WithoutBatch &&
            request.target.ends_with("/" + RemoteWire::BatchOperation.toStdString()))
            return {404, {}, {}};
        {
            // Noted before the call goes out, so a statement is listed even when the target does
            // not answer. The lock must end with this block: TakeClient locks the same mutex,
            // which is not recursive.
            const std::lock_guard lock(mutex);
            for (const QString& signedStatement : SignedStatements(request.target, request.body))
                statements.append(signedStatement.mid(ChecksumLength));
        }
        std::unique_ptr<HttpClient> client = TakeClient();
        const HttpResult answer = client->Post(request.target, request.body);
        GiveBack(std::move(client));
        if (!answer) return {502, {}, {}};
        return {answer.status, QByteArray::fromStdString(answer.body), {}};
    }

    // Calls pass on concurrently, each over a connection of its own, as the programs' would.
    std::unique_ptr<HttpClient> TakeClient() {
        const std::lock_guard lock(mutex);
        if (idle.empty()) return std::make_unique<HttpClient>(target);
        std::unique_ptr<HttpClient> client = std::move(idle.back());
        idle.pop_back();
        return client;
    }
    void GiveBack(std::unique_ptr<HttpClient> client) {
        const std::lock_guard lock(mutex);
        idle.push_back(std::move(client));
    }

    HttpEndpoint target;
    mutable std::mutex mutex;
    QStringList statements;
    std::vector<std::unique_ptr<HttpClient>> idle;
    // Declared last, so it is destroyed first, while the members its handler uses still exist.
    HttpServer server;
};

ServiceRelay::ServiceRelay(const QUrl& service, Calls calls)
    : running_(std::make_unique<Running>(service, calls)) {
    const QString started = running_->server.Start();
    if (!started.isEmpty()) qFatal("the relay cannot listen: %s", qPrintable(started));
}

ServiceRelay::~ServiceRelay() {
    running_->server.Stop();
}

QString ServiceRelay::Address() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(running_->server.Port());
}

QStringList ServiceRelay::Statements() const {
    const std::lock_guard lock(running_->mutex);
    return running_->statements;
}

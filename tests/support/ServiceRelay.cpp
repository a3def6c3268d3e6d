#include "ServiceRelay.h"

#include <httplib.h>

#include <QUrl>
#include <mutex>
#include <thread>

#include "data/RemoteWire.h"

namespace {

constexpr qsizetype ChecksumLength = 10;

// The signed statements of a call's body; none when it is not a call's body.
QStringList SignedStatements(const std::string& path, const std::string& body) {
    const QByteArray bytes = QByteArray::fromStdString(body);
    if (path.ends_with("/" + RemoteWire::BatchOperation.toStdString())) {
        const auto batch = RemoteWire::DecodeBatchArguments(bytes);
        if (!batch) return {};
        QStringList texts = batch->signedStatements + batch->signedReadBacks;
        for (const RemoteWire::Expectation& expectation : batch->expectations)
            texts.append(expectation.signedQuery);
        return texts;
    }
    const auto arguments = RemoteWire::DecodeArguments(bytes);
    return arguments && !arguments->isEmpty() ? QStringList{arguments->first()} : QStringList{};
}

}  // namespace

struct ServiceRelay::Running {
    explicit Running(const QUrl& service) : target(service.host().toStdString(), service.port()) {}
    httplib::Client target;
    httplib::Server server;
    int port = 0;
    std::thread thread;
    mutable std::mutex mutex;
    QStringList statements;
};

ServiceRelay::ServiceRelay(const QUrl& service, Calls calls)
    : running_(std::make_unique<Running>(service)) {
    Running& r = *running_;
    r.server.Post(
        R"(/(.*))", [&r, calls](const httplib::Request& request, httplib::Response& response) {
            if (calls == Calls::WithoutBatch &&
                request.path.ends_with("/" + RemoteWire::BatchOperation.toStdString())) {
                response.status = 404;
                return;
            }
            {
                const std::lock_guard lock(r.mutex);
                for (const QString& signedStatement : SignedStatements(request.path, request.body))
                    r.statements.append(signedStatement.mid(ChecksumLength));
            }
            const auto answer =
                r.target.Post(request.path.c_str(), request.body, RemoteWire::ContentType);
            response.status = answer ? answer->status : 502;
            if (answer) response.set_content(answer->body, RemoteWire::ContentType);
        });
    r.port = r.server.bind_to_any_port("127.0.0.1");
    r.thread = std::thread([&r] { r.server.listen_after_bind(); });
    while (!r.server.is_running()) std::this_thread::yield();
}

ServiceRelay::~ServiceRelay() {
    running_->server.stop();
    running_->thread.join();
}

QString ServiceRelay::Address() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(running_->port);
}

QStringList ServiceRelay::Statements() const {
    const std::lock_guard lock(running_->mutex);
    return running_->statements;
}

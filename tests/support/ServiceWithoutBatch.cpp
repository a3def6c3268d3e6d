/*
 * Forwards each POST to the target over one shared client and copies back status and body, or
 * answers 502 when no reply came. The listening thread runs from the constructor until the
 * destructor stops the server and joins it.
 */
#include "ServiceWithoutBatch.h"

#include <httplib.h>

#include <QUrl>
#include <thread>

#include "data/RemoteWire.h"

struct ServiceWithoutBatch::Running {
    explicit Running(const QUrl& service) : target(service.host().toStdString(), service.port()) {}
    httplib::Client target;
    httplib::Server server;
    int port = 0;
    std::thread thread;
};

ServiceWithoutBatch::ServiceWithoutBatch(const QUrl& service)
    : running_(std::make_unique<Running>(service)) {
    Running& r = *running_;
    r.server.Post(R"(/(.*))", [&r](const httplib::Request& request, httplib::Response& response) {
        if (request.path.ends_with("/" + RemoteWire::BatchOperation.toStdString())) {
            response.status = 404;
            return;
        }
        const auto answer =
            r.target.Post(request.path.c_str(), request.body, RemoteWire::ContentType);
        response.status = answer ? answer->status : 502;
        if (answer) response.set_content(answer->body, RemoteWire::ContentType);
    });
    r.port = r.server.bind_to_any_port("127.0.0.1");
    // The port is bound before the thread starts, so Address is known by then. The loop below
    // waits until the server runs, so that stop in the destructor has a running server to end.
    r.thread = std::thread([&r] { r.server.listen_after_bind(); });
    while (!r.server.is_running()) std::this_thread::yield();
}

ServiceWithoutBatch::~ServiceWithoutBatch() {
    running_->server.stop();
    running_->thread.join();
}

QString ServiceWithoutBatch::Address() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(running_->port);
}

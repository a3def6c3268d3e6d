#pragma once

#include <QString>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>

#include "ServiceSettings.h"
#include "WorkerConnections.h"
#include "data/StatementKey.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

// The remote business object over HTTP: receives signed queries and statements, checks each
// against its key file and runs it on its own database through the direct gateway. Every
// worker thread holds its own database connection.
class RemoteService {
  public:
    // Largest request body accepted.
    static constexpr std::size_t MaxBodyBytes = 1024 * 1024;

    // Reads the key file; raises a DbError when it cannot.
    explicit RemoteService(ServiceSettings settings);
    ~RemoteService();
    RemoteService(const RemoteService&) = delete;
    RemoteService& operator=(const RemoteService&) = delete;

    // Binds the listen address and serves on a thread of its own. Answers the reason when it
    // cannot (address in use, unusable certificate); empty on success.
    QString Start();
    // Stops accepting, lets the calls in progress end, and returns once all have.
    void Stop();

    int Port() const { return port_; }
    // The address a client puts in its connection file, e.g. "http://127.0.0.1:8720".
    QString Address() const;

  private:
    void Route();
    void Handle(const httplib::Request& request, httplib::Response& response);
    // The SQL text of an admitted call; empty with the reason logged when it is refused.
    std::optional<QString> Admit(const QString& operation, const QStringList& arguments,
                                 const httplib::Request& request) const;
    void Run(const QString& operation, const QString& sql, httplib::Response& response);

    ServiceSettings settings_;
    StatementKey key_;
    WorkerConnections connections_;
    std::unique_ptr<httplib::Server> server_;
    std::thread listener_;
    std::atomic<bool> listenerEnded_ = false;
    int port_ = 0;
};

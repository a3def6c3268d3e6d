#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "HttpServer.h"
#include "ServiceSettings.h"
#include "WorkerConnections.h"
#include "data/StatementKey.h"

// The remote business object over HTTP: receives signed queries and statements, checks each
// against its key file and runs it on its own database. A fixed pool of workers runs the
// statements, each worker on its own database connection; any number of connections wait for
// them at no cost.
class RemoteService {
  public:
    // Largest request body accepted, in whatever form it is sent.
    static constexpr std::size_t MaxBodyBytes = 1024 * 1024;

    // Reads the key file; raises a DbError when it cannot.
    explicit RemoteService(ServiceSettings settings);
    ~RemoteService();
    RemoteService(const RemoteService&) = delete;
    RemoteService& operator=(const RemoteService&) = delete;

    // Checks the database, binds the listen address and serves on threads of its own. Answers
    // the reason when it cannot (database unusable, address in use, unusable certificate);
    // empty on success.
    QString Start();
    // Stops accepting, cuts running statements short, and returns once every worker has ended.
    void Stop();

    int Port() const { return server_ ? server_->Port() : 0; }
    // The address a client puts in its connection file, e.g. "http://127.0.0.1:8720".
    QString Address() const;

  private:
    HttpReply Handle(const HttpRequest& request);
    // The SQL text of an admitted call; empty with the reason logged when it is refused.
    std::optional<QString> Admit(const QString& operation, const QStringList& arguments,
                                 const QString& caller) const;
    HttpReply Run(const QString& operation, const QString& sql);

    ServiceSettings settings_;
    StatementKey key_;
    WorkerConnections connections_;
    std::unique_ptr<HttpServer> server_;
};

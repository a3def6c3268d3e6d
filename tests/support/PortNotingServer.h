#pragma once

#include <QList>
#include <QString>
#include <mutex>

#include "HttpServer.h"

// A stand-in HTTP server on loopback that answers every request through `answer` and notes the
// client port of each: requests over one connection share a port.
class PortNotingServer {
  public:
    explicit PortNotingServer(HttpServer::Handler answer, int port = 0);

    // Empty when it serves; else why it cannot.
    QString Started() const { return started_; }
    int Port() const { return server_.Port(); }
    QString Address() const { return QStringLiteral("http://127.0.0.1:%1/").arg(Port()); }
    QList<int> Ports();

  private:
    std::mutex mutex_;
    QList<int> ports_;
    HttpServer::Handler answer_;
    HttpServer server_;
    QString started_;
};

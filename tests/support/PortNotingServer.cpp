/*
 * Notes each request's client port, then lets the given handler answer.
 */
#include "PortNotingServer.h"

PortNotingServer::PortNotingServer(HttpServer::Handler answer, int port)
    : answer_(std::move(answer)),
      server_(HttpServer::Options::Loopback(port), [this](const HttpRequest& request) {
          {
              const std::lock_guard lock(mutex_);
              ports_.append(request.remotePort);
          }
          // The lock is released by now, so a slow answer does not hold up Ports.
          return answer_(request);
      }) {
    started_ = server_.Start();
}

QList<int> PortNotingServer::Ports() {
    const std::lock_guard lock(mutex_);
    return ports_;
}

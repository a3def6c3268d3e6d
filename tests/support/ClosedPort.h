#pragma once

#include <QString>

// A loopback port where nothing answers: a connection is refused at once. The port is held
// (bound, never listening) for the object's lifetime, so no other program on the machine, such
// as a second test run, can take it meanwhile; a port merely closed may be taken again and
// answered by a stranger.
class ClosedPort {
  public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;

    // "http://127.0.0.1:<port>"; empty when no port could be held.
    QString Address() const;
    QString Port() const { return QString::number(port_); }

  private:
    int socket_ = -1;
    int port_ = 0;
};

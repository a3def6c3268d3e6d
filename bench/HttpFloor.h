#pragma once

#include <cstddef>
#include <functional>
#include <memory>

// The least an HTTP call can cost on this machine: a minimal HTTP/1.1 server and client on
// loopback, over one kept-alive connection with TCP_NODELAY, blocking sockets, each request and
// answer written in one send. The server's I/O thread reads a request whole and hands it to one
// worker thread, which runs its work and writes an answer of `answerBytes` itself, as the
// service does; no JSON, no checks. `makeWork` runs on the worker first and answers its work
// (which may hold a database connection of that thread).
class HttpFloor {
  public:
    HttpFloor(std::function<std::function<void()>()> makeWork, std::size_t requestBytes,
              std::size_t answerBytes);
    ~HttpFloor();
    HttpFloor(const HttpFloor&) = delete;
    HttpFloor& operator=(const HttpFloor&) = delete;

    // One call: the request sent, the answer read whole.
    void Call();

  private:
    struct Running;
    std::unique_ptr<Running> running_;
};

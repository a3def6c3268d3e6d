/*
 * Keeps both ends of one loopback connection in this process, so that a call costs little beyond
 * its HTTP exchange. The constructor connects the sockets and starts two threads; Call then sends
 * a prepared request and blocks until the answer is in. The I/O thread reads the request and
 * raises a flag under the mutex, on which the worker runs its work and writes the prepared answer.
 * The flag holds one request and is no queue, so calls must follow one another, each begun after
 * the last was answered.
 */
#include "HttpFloor.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

std::string Message(const std::string& startLine, std::size_t bodyBytes) {
    return startLine + "\r\nHost: 127.0.0.1\r\nContent-Type: application/json; charset=utf-8\r\n" +
           "Content-Length: " + std::to_string(bodyBytes) + "\r\n\r\n" +
           std::string(bodyBytes, 'x');
}

// send may take only part of the bytes, so the loop goes on from the first unsent one.
// MSG_NOSIGNAL makes a closed peer an error return instead of a SIGPIPE.
void SendAll(int socket, const std::string& bytes) {
    for (std::size_t sent = 0; sent < bytes.size();) {
        const ssize_t n = send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) throw std::runtime_error("the floor's connection broke");
        sent += static_cast<std::size_t>(n);
    }
}

// Reads one message (headers and the body its Content-Length names) into `buffer`; false when
// the connection ended.
bool ReadMessage(int socket, std::string& buffer) {
    buffer.clear();
    char chunk[4096];
    std::size_t whole = std::string::npos;
    while (whole == std::string::npos || buffer.size() < whole) {
        const ssize_t n = recv(socket, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        buffer.append(chunk, static_cast<std::size_t>(n));
        const std::size_t end = buffer.find("\r\n\r\n");
        if (whole == std::string::npos && end != std::string::npos) {
            const std::size_t length = buffer.find("Content-Length: ");
            // 16 is the length of "Content-Length: " and 4 that of the blank line's bytes: headers
            // whose end is found at 120 and a length of 500 make a whole message of 624 bytes.
            whole = end + 4 + std::strtoul(buffer.c_str() + length + 16, nullptr, 10);
        }
    }
    return true;
}

void NoDelay(int socket) {
    const int on = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

}  // namespace

struct HttpFloor::Running {
    std::function<std::function<void()>()> makeWork;
    std::string request;
    std::string answer;
    int listener = -1;
    int client = -1;
    int served = -1;
    std::mutex mutex;
    std::condition_variable handed;
    bool pending = false;
    bool stopping = false;
    std::thread io;
    std::thread worker;
    std::string received;  // the client's

    void Serve() {
        std::string buffer;
        while (ReadMessage(served, buffer)) {
            const std::lock_guard lock(mutex);
            pending = true;
            handed.notify_one();
        }
    }

    void Work() {
        const std::function<void()> work = makeWork();
        for (;;) {
            std::unique_lock lock(mutex);
            // The condition also catches a request that was handed over while makeWork was still
            // running, whose notification nobody was waiting for.
            handed.wait(lock, [this] { return pending || stopping; });
            if (stopping) return;
            pending = false;
            lock.unlock();
            work();
            SendAll(served, answer);
        }
    }
};

HttpFloor::HttpFloor(std::function<std::function<void()>()> makeWork, std::size_t requestBytes,
                     std::size_t answerBytes)
    : running_(std::make_unique<Running>()) {
    Running& r = *running_;
    r.makeWork = std::move(makeWork);
    r.request = Message("POST /QMV_v04.clsQMV_v04/Qry_Data HTTP/1.1", requestBytes);
    r.answer = Message("HTTP/1.1 200 OK", answerBytes);
    r.listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The port was left at 0, so the system picks a free one; getsockname writes it back into
    // `address` for the connect below.
    if (bind(r.listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(r.listener, 1) != 0 ||
        getsockname(r.listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("the floor cannot listen");
    r.client = socket(AF_INET, SOCK_STREAM, 0);
    if (connect(r.client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("the floor cannot connect");
    // One thread can connect first and accept afterwards, because the kernel completes the
    // connection in the listener's backlog.
    r.served = accept(r.listener, nullptr, nullptr);
    NoDelay(r.client);
    NoDelay(r.served);
    r.io = std::thread([&r] { r.Serve(); });
    r.worker = std::thread([&r] { r.Work(); });
}

HttpFloor::~HttpFloor() {
    Running& r = *running_;
    {
        const std::lock_guard lock(r.mutex);
        r.stopping = true;
        r.handed.notify_one();
    }
    // The worker goes first, while the sockets are still open; the shutdown then ends the I/O
    // thread's blocking recv, and the sockets are closed once neither thread uses them.
    r.worker.join();
    shutdown(r.client, SHUT_RDWR);
    r.io.join();
    close(r.client);
    close(r.served);
    close(r.listener);
}

void HttpFloor::Call() {
    SendAll(running_->client, running_->request);
    if (!ReadMessage(running_->client, running_->received))
        throw std::runtime_error("the floor's server ended the connection");
}

#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <string>

// A plain TCP connection to the service on loopback, for what no well-behaved client sends:
// trickled headers, endless chunked bodies, connections left idle.
class RawConnection {
  public:
    // A receive buffer given in bytes stays that small: what the service sends beyond it, and
    // beyond its own send buffer, waits until this side reads.
    explicit RawConnection(int port, int receiveBuffer = 0) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        if (receiveBuffer > 0)
            setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() { close(fd_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Connected() const { return connected_; }
    // False once the service has closed the connection.
    bool Send(const std::string& bytes) {
        return send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(bytes.size());
    }
    // What arrives until the service closes the connection or `wait` passes without a byte.
    std::string Receive(std::chrono::milliseconds wait) {
        std::string received;
        while (ReceiveSome(received, wait)) {
        }
        return received;
    }
    // One whole response as it comes: its headers and the body their Content-Length announces;
    // less only when the service closes the connection or `bound` passes.
    std::string ReceiveResponse(std::chrono::milliseconds bound) {
        const auto until = std::chrono::steady_clock::now() + bound;
        std::string received;
        while (!WholeResponse(received)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !ReceiveSome(received, left)) break;
        }
        return received;
    }
    bool ClosedByService() const { return closedByService_; }

  private:
    // Appends what arrives within `wait`; false when nothing came or the service closed.
    bool ReceiveSome(std::string& received, std::chrono::milliseconds wait) {
        pollfd readable{fd_, POLLIN, 0};
        if (poll(&readable, 1, static_cast<int>(wait.count())) <= 0) return false;
        char buffer[65536];
        const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) {
            closedByService_ = true;
            return false;
        }
        received.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    static bool WholeResponse(const std::string& received) {
        const std::size_t end = received.find("\r\n\r\n");
        if (end == std::string::npos) return false;
        std::string headers = received.substr(0, end);
        std::transform(headers.begin(), headers.end(), headers.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        const std::size_t field = headers.find("\r\ncontent-length:");
        if (field == std::string::npos) return true;
        const std::size_t length = std::stoul(headers.substr(field + 17));
        return received.size() >= end + 4 + length;
    }

    int fd_;
    bool connected_ = false;
    bool closedByService_ = false;
};

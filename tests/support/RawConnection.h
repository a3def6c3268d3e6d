#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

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
        pollfd readable{fd_, POLLIN, 0};
        char buffer[4096];
        while (poll(&readable, 1, static_cast<int>(wait.count())) > 0) {
            const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                closedByService_ = true;
                break;
            }
            received.append(buffer, static_cast<std::size_t>(n));
        }
        return received;
    }
    bool ClosedByService() const { return closedByService_; }

  private:
    int fd_;
    bool connected_ = false;
    bool closedByService_ = false;
};

#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

// One request as the service's handler sees it; the body is whole and within the body limit.
struct HttpRequest {
    std::string method;
    std::string target;
    std::string body;
    std::string remoteAddress;
    int remotePort = 0;
};

struct HttpReply {
    int status = 200;
    QByteArray body;    // JSON
    std::string allow;  // an Allow header, for 405
};

// The service's HTTP/1.1 server: connections are served by one I/O thread, whatever their
// number and speed, and each complete request is handed to a worker of a fixed pool. A
// request must arrive whole (headers and body) within the request time; an idle keep-alive
// connection is closed after it. The body limit holds for the body as it arrives in any
// transfer form (a chunked body is cut off at the limit); compressed bodies are refused.
class HttpServer {
  public:
    using Handler = std::function<HttpReply(const HttpRequest&)>;

    struct Options {
        std::string host;
        int port = 0;  // 0: any free port
        int workers = 8;
        std::size_t maxBodyBytes = 1024 * 1024;
        std::chrono::milliseconds requestTime{10000};
        // Both set: TLS. A client CA set as well: clients must present a certificate it signed.
        std::string certificatePath;
        std::string privateKeyPath;
        std::string clientCaPath;

        // Plain HTTP on loopback, the rest as by default.
        static Options Loopback(int port = 0) {
            Options options;
            options.host = "127.0.0.1";
            options.port = port;
            return options;
        }
    };

    HttpServer(Options options, Handler handler);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and serves on threads of its own; the reason when it cannot, empty on success.
    QString Start();
    // Stops accepting, lets the workers end their calls, and returns once all threads have.
    void Stop();
    int Port() const;

    class Impl;  // the connections' side of the server

  private:
    std::unique_ptr<Impl> impl_;
};

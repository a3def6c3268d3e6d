#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

// Where a client connects: plain or TLS, host and port; over TLS the certificate it presents
// when the server asks for one (PEM files, empty for none).
struct HttpEndpoint {
    bool tls = false;
    std::string host;
    int port = 80;
    std::string clientCertificate;
    std::string clientKey;

    static HttpEndpoint Plain(std::string host, int port) {
        return {false, std::move(host), port, {}, {}};
    }
};

// How long each part of an exchange may take.
struct HttpTimeouts {
    std::chrono::milliseconds connect{10'000};  // with the TLS handshake
    std::chrono::milliseconds write{5'000};
    std::chrono::milliseconds read{120'000};  // the whole answer
};

// One exchange's outcome: the answer's status and body, or what kept it from coming.
struct HttpResult {
    enum class Failure { None, Connect, ConnectTimeout, Tls, Write, Read, ReadTimeout };
    Failure failure = Failure::None;
    int status = 0;
    std::string contentType;
    std::string body;
    std::string why;  // a failure as the system or the TLS library words it

    explicit operator bool() const { return failure == Failure::None; }
};

// An HTTP/1.1 client (Boost.Beast) over one connection, plain or TLS, kept open from request to
// request. Each request leaves in one write. A connection the server closed while it was idle
// is made again before the next request; after a failed exchange the next request makes a new
// one. Not for use by two threads at once.
class HttpClient {
  public:
    explicit HttpClient(HttpEndpoint endpoint, HttpTimeouts timeouts = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    HttpResult Post(std::string_view target, std::string_view body,
                    std::string_view contentType = "application/json; charset=utf-8");
    // Any method; the body is sent only when not empty.
    HttpResult Send(std::string_view method, std::string_view target, std::string_view body,
                    std::string_view contentType);

    // Off: every request asks the server to close, and a new connection is made for the next.
    void SetKeepAlive(bool keepAlive);

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

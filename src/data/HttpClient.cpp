#include "HttpClient.h"

#include <poll.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <optional>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

using Failure = HttpResult::Failure;
using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

// A connection kept for the next request is usable while nothing arrived on it: readable, it
// was closed by the server (or holds bytes no request asked for).
bool ClosedWhileIdle(int socket) {
    pollfd waiting{socket, POLLIN, 0};
    return poll(&waiting, 1, 0) != 0;
}

// Beast of this Boost takes its own string_view.
beast::string_view View(std::string_view text) {
    return {text.data(), text.size()};
}

HttpResult Failed(Failure failure, const beast::error_code& ec) {
    return {failure, 0, {}, {}, ec.message()};
}

}  // namespace

class HttpClient::Impl {
  public:
    Impl(HttpEndpoint endpoint, HttpTimeouts timeouts)
        : endpoint_(std::move(endpoint)), timeouts_(timeouts) {}

    HttpResult Send(http::verb method, std::string_view target, std::string_view body,
                    std::string_view contentType) {
        if (IsOpen() && ClosedWhileIdle(Socket().native_handle())) Close();
        if (!IsOpen())
            if (HttpResult failed = Connect(); !failed) return failed;
        http::request<http::span_body<const char>> request(method, View(target), 11);
        request.set(http::field::host, hostField_);
        if (!body.empty()) {
            request.set(http::field::content_type, View(contentType));
            request.body() = {body.data(), body.size()};
        }
        request.keep_alive(keepAlive_);
        request.prepare_payload();
        HttpResult result = secure_ ? Exchange(*secure_, request) : Exchange(*plain_, request);
        if (!result || !keepAlive_) Close();
        return result;
    }

    void SetKeepAlive(bool keepAlive) { keepAlive_ = keepAlive; }

  private:
    bool IsOpen() const { return plain_ || secure_; }

    tcp::socket& Socket() {
        return secure_ ? beast::get_lowest_layer(*secure_).socket() : plain_->socket();
    }

    void Close() {
        secure_.reset();
        plain_.reset();
        buffer_.clear();
    }

    // Runs the operation `start` begins until its handler was called; the error it gave.
    template <typename Start>
    beast::error_code Run(Start start) {
        std::optional<beast::error_code> outcome;
        start([&outcome](beast::error_code ec, auto&&...) { outcome = ec; });
        io_.restart();
        while (!outcome && io_.run_one() > 0) {
        }
        return outcome.value_or(asio::error::operation_aborted);
    }

    HttpResult Connect() {
        beast::error_code ec;
        tcp::resolver resolver(io_);
        const auto addresses = resolver.resolve(endpoint_.host, std::to_string(endpoint_.port), ec);
        if (ec) return Failed(Failure::Connect, ec);
        PlainStream stream(io_);
        stream.expires_after(timeouts_.connect);
        ec = Run([&](auto handler) { stream.async_connect(addresses, std::move(handler)); });
        if (ec)
            return Failed(ec == beast::error::timeout ? Failure::ConnectTimeout : Failure::Connect,
                          ec);
        // A request is written whole at once; nothing is gained by waiting to fill a segment.
        stream.socket().set_option(tcp::no_delay(true), ec);
        hostField_ = endpoint_.host.find(':') == std::string::npos
                         ? endpoint_.host + ':' + std::to_string(endpoint_.port)
                         : '[' + endpoint_.host + "]:" + std::to_string(endpoint_.port);
        if (!endpoint_.tls) {
            plain_.emplace(std::move(stream));
            return {};
        }
        if (HttpResult failed = PrepareTls(); !failed) return failed;
        secure_.emplace(std::move(stream), *tls_);
        beast::error_code ignored;
        asio::ip::make_address(endpoint_.host, ignored);
        if (ignored)  // a name, not an address: the server may serve several
            SSL_set_tlsext_host_name(secure_->native_handle(), endpoint_.host.c_str());
        secure_->set_verify_mode(asio::ssl::verify_peer);
        secure_->set_verify_callback(asio::ssl::host_name_verification(endpoint_.host));
        beast::get_lowest_layer(*secure_).expires_after(timeouts_.connect);
        ec = Run([&](auto handler) {
            secure_->async_handshake(asio::ssl::stream_base::client, std::move(handler));
        });
        if (!ec) return {};
        Close();
        return Failed(ec == beast::error::timeout ? Failure::ConnectTimeout : Failure::Tls, ec);
    }

    // The TLS settings, made once per client: the system's trusted certificates (or those of
    // SSL_CERT_FILE) as they are when the first connection is made.
    HttpResult PrepareTls() {
        if (tls_) return {};
        beast::error_code ec;
        asio::ssl::context tls(asio::ssl::context::tls_client);
        tls.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                        asio::ssl::context::no_sslv3);
        tls.set_default_verify_paths(ec);
        if (!ec && !endpoint_.clientCertificate.empty()) {
            tls.use_certificate_chain_file(endpoint_.clientCertificate, ec);
            if (!ec) tls.use_private_key_file(endpoint_.clientKey, asio::ssl::context::pem, ec);
        }
        if (ec) return Failed(Failure::Tls, ec);
        tls_.emplace(std::move(tls));
        return {};
    }

    template <typename Stream, typename Request>
    HttpResult Exchange(Stream& stream, Request& request) {
        auto& timed = beast::get_lowest_layer(stream);
        timed.expires_after(timeouts_.write);
        beast::error_code ec =
            Run([&](auto handler) { http::async_write(stream, request, std::move(handler)); });
        if (ec) return Failed(Failure::Write, ec);
        http::response_parser<http::string_body> parser;
        parser.body_limit(boost::none);  // the service bounds its answers itself
        timed.expires_after(timeouts_.read);
        ec = Run(
            [&](auto handler) { http::async_read(stream, buffer_, parser, std::move(handler)); });
        if (ec)
            return Failed(ec == beast::error::timeout ? Failure::ReadTimeout : Failure::Read, ec);
        timed.expires_never();
        http::response<http::string_body> response = parser.release();
        const beast::string_view type = response[http::field::content_type];
        HttpResult result{Failure::None,
                          static_cast<int>(response.result_int()),
                          std::string(type.data(), type.size()),
                          std::move(response.body()),
                          {}};
        // A server that ends the connection, or sent more than the answer: start afresh.
        if (!response.keep_alive() || buffer_.size() > 0) Close();
        return result;
    }

    HttpEndpoint endpoint_;
    HttpTimeouts timeouts_;
    bool keepAlive_ = true;
    std::string hostField_;
    asio::io_context io_{1};
    std::optional<asio::ssl::context> tls_;
    std::optional<PlainStream> plain_;
    std::optional<TlsStream> secure_;
    beast::flat_buffer buffer_;
};

HttpClient::HttpClient(HttpEndpoint endpoint, HttpTimeouts timeouts)
    : impl_(std::make_unique<Impl>(std::move(endpoint), timeouts)) {}

HttpClient::~HttpClient() = default;

HttpResult HttpClient::Post(std::string_view target, std::string_view body,
                            std::string_view contentType) {
    return impl_->Send(http::verb::post, target, body, contentType);
}

HttpResult HttpClient::Send(std::string_view method, std::string_view target, std::string_view body,
                            std::string_view contentType) {
    return impl_->Send(http::string_to_verb(View(method)), target, body, contentType);
}

void HttpClient::SetKeepAlive(bool keepAlive) {
    impl_->SetKeepAlive(keepAlive);
}

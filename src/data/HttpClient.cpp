/*
 * Sends HTTP requests over one kept connection, plain or TLS, with blocking calls that are each
 * limited in time. Impl::Send drives it: it drops a connection that went stale while idle,
 * connects if none is open, writes the request, reads the answer, and closes after a failure or
 * when keep-alive is off. Reach connects through Asio's event loop; from then on TimedSocket
 * leaves the waiting to the kernel's socket timeouts. Network failures come back as an HttpResult.
 * Requests share the connection and its read buffer without a lock, so those on one client must
 * not overlap.
 */
#include "HttpClient.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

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

// Beast of this Boost takes its own string_view.
beast::string_view View(std::string_view text) {
    return {text.data(), text.size()};
}

HttpResult Failed(Failure failure, const beast::error_code& ec) {
    return {failure, 0, {}, {}, ec.message()};
}

// Splits the time into whole seconds and the rest in microseconds: 1500 ms gives 1 s and 500000
// µs.
timeval TimeValue(std::chrono::milliseconds time) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(time);
    return {static_cast<time_t>(seconds.count()),
            static_cast<suseconds_t>((time - seconds).count() * 1000)};
}

// A connected socket read and written by plain blocking calls, each of which waits at most the
// time the socket was given (a call that waited longer fails with beast::error::timeout). A
// call costs the one system call and nothing else: no reactor, no timer to set per operation.
// Beast's and Asio's synchronous streams, TLS included, run over it.
class TimedSocket {
  public:
    using lowest_layer_type = tcp::socket;
    using executor_type = tcp::socket::executor_type;

    explicit TimedSocket(tcp::socket socket) : socket_(std::move(socket)) {
        beast::error_code ignored;
        // The asynchronous connect leaves the descriptor non-blocking, and the kernel's send and
        // receive timeouts only act on blocking calls; without this a read with nothing waiting
        // would fail at once as a timeout.
        socket_.non_blocking(false, ignored);
    }

    // The times bound each system call, not a whole request: an answer that arrives in pieces may
    // take longer in total than `read`. To the kernel a time of zero means no limit.
    void SetTimes(std::chrono::milliseconds write, std::chrono::milliseconds read) {
        const timeval sending = TimeValue(write), receiving = TimeValue(read);
        setsockopt(Handle(), SOL_SOCKET, SO_SNDTIMEO, &sending, sizeof sending);
        setsockopt(Handle(), SOL_SOCKET, SO_RCVTIMEO, &receiving, sizeof receiving);
    }

    // A connection kept for the next request is usable while nothing arrived on it: readable,
    // it was closed by the server (or holds bytes no request asked for).
    bool ClosedWhileIdle() {
        pollfd waiting{Handle(), POLLIN, 0};
        // With a wait of 0 poll answers at once. An error from poll (-1) also counts as closed,
        // which costs only a new connection.
        return poll(&waiting, 1, 0) != 0;
    }

    lowest_layer_type& lowest_layer() { return socket_; }
    const lowest_layer_type& lowest_layer() const { return socket_; }
    executor_type get_executor() { return socket_.get_executor(); }

    template <typename Buffers>
    std::size_t read_some(const Buffers& buffers, beast::error_code& ec) {
        return Transfer(buffers, ec,
                        [this](msghdr& message) { return recvmsg(Handle(), &message, 0); });
    }
    template <typename Buffers>
    std::size_t write_some(const Buffers& buffers, beast::error_code& ec) {
        return Transfer(buffers, ec, [this](msghdr& message) {
            // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise
            // SIGPIPE, which by default ends the process; this way it is an ordinary EPIPE error.
            return sendmsg(Handle(), &message, MSG_NOSIGNAL);
        });
    }
    // The throwing forms complete what Beast and Asio ask of a synchronous stream; they wrap the
    // forms that report through `ec`.
    template <typename Buffers>
    std::size_t read_some(const Buffers& buffers) {
        return Thrown([&](beast::error_code& ec) { return read_some(buffers, ec); });
    }
    template <typename Buffers>
    std::size_t write_some(const Buffers& buffers) {
        return Thrown([&](beast::error_code& ec) { return write_some(buffers, ec); });
    }

  private:
    static constexpr std::size_t MaxParts = 16;

    int Handle() { return socket_.native_handle(); }

    // Gathers the caller's buffers into one system call. Parts beyond MaxParts are left out, which
    // a "some" operation may do: the count returned tells the caller where to go on.
    template <typename Buffers, typename Call>
    static std::size_t Transfer(const Buffers& buffers, beast::error_code& ec, Call call) {
        iovec parts[MaxParts];
        std::size_t count = 0, size = 0;
        for (auto part = asio::buffer_sequence_begin(buffers);
             part != asio::buffer_sequence_end(buffers) && count < MaxParts; ++part) {
            const asio::const_buffer bytes(*part);
            // iovec has one pointer type for both directions, hence the cast; sending does not
            // change the bytes.
            parts[count++] = {const_cast<void*>(bytes.data()), bytes.size()};
            size += bytes.size();
        }
        ec = {};
        // An empty request must not reach the system call, whose answer of 0 would be taken for
        // the end of the connection below.
        if (size == 0) return 0;
        msghdr message{};
        message.msg_iov = parts;
        message.msg_iovlen = count;
        for (;;) {
            const ssize_t done = call(message);
            if (done > 0) return static_cast<std::size_t>(done);
            if (done == 0) {
                ec = asio::error::eof;
                return 0;
            }
            // A signal that interrupts the call is no failure of the connection, so the same
            // message is tried again.
            if (errno == EINTR) continue;
            // The kernel reports an expired socket timeout as EAGAIN. It becomes Beast's timeout
            // error, which Handshake and Exchange look for to tell a timeout from other failures.
            ec = errno == EAGAIN || errno == EWOULDBLOCK
                     ? beast::error_code(beast::error::timeout)
                     : beast::error_code(errno, asio::error::get_system_category());
            return 0;
        }
    }

    template <typename Call>
    static std::size_t Thrown(Call call) {
        beast::error_code ec;
        const std::size_t done = call(ec);
        if (ec) throw boost::system::system_error(ec);
        return done;
    }

    tcp::socket socket_;
};

using TlsStream = beast::ssl_stream<TimedSocket>;

}  // namespace

class HttpClient::Impl {
  public:
    Impl(HttpEndpoint endpoint, HttpTimeouts timeouts)
        : endpoint_(std::move(endpoint)), timeouts_(timeouts) {}

    HttpResult Send(http::verb method, std::string_view target, std::string_view body,
                    std::string_view contentType) {
        // Checked before writing, so that a connection the server closed between requests is
        // replaced instead of failing this one.
        if (IsOpen() && Socket().ClosedWhileIdle()) Close();
        if (!IsOpen())
            if (HttpResult failed = Connect(); !failed) return failed;
        // 11 stands for HTTP/1.1. The body is a span over the caller's bytes, not a copy, so they
        // must stay valid until Send returns.
        http::request<http::span_body<const char>> request(method, View(target), 11);
        request.set(http::field::host, hostField_);
        if (!body.empty()) {
            request.set(http::field::content_type, View(contentType));
            request.body() = {body.data(), body.size()};
        }
        request.keep_alive(keepAlive_);
        // Derives Content-Length from the body, so it has to follow the assignment of the body.
        request.prepare_payload();
        HttpResult result = secure_ ? Exchange(*secure_, request) : Exchange(*plain_, request);
        // After a failure the stream may stand in the middle of a message, and the next request
        // would read the rest of it as its own answer.
        if (!result || !keepAlive_) Close();
        return result;
    }

    void SetKeepAlive(bool keepAlive) { keepAlive_ = keepAlive; }

  private:
    bool IsOpen() const { return plain_ || secure_; }

    TimedSocket& Socket() { return secure_ ? secure_->next_layer() : *plain_; }

    void Close() {
        secure_.reset();
        plain_.reset();
        // Bytes read ahead belong to the connection that is gone and must not be parsed as the
        // start of an answer on the next one.
        buffer_.clear();
    }

    HttpResult Connect() {
        tcp::socket socket(io_);
        if (HttpResult failed = Reach(socket); !failed) return failed;
        // Host `svc` with port 8080 gives `svc:8080`. A host containing a colon is an IPv6 address
        // and gets brackets, so that its own colons are not mistaken for the one before the port.
        hostField_ = endpoint_.host.find(':') == std::string::npos
                         ? endpoint_.host + ':' + std::to_string(endpoint_.port)
                         : '[' + endpoint_.host + "]:" + std::to_string(endpoint_.port);
        TimedSocket timed(std::move(socket));
        if (endpoint_.tls) return Handshake(std::move(timed));
        timed.SetTimes(timeouts_.write, timeouts_.read);
        plain_.emplace(std::move(timed));
        return {};
    }

    // Resolves the host and connects `socket` to it within the connect time.
    HttpResult Reach(tcp::socket& socket) {
        beast::error_code ec;
        tcp::resolver resolver(io_);
        const auto addresses = resolver.resolve(endpoint_.host, std::to_string(endpoint_.port), ec);
        if (ec) return Failed(Failure::Connect, ec);
        beast::tcp_stream stream(io_);
        stream.expires_after(timeouts_.connect);
        std::optional<beast::error_code> outcome;
        stream.async_connect(addresses, [&outcome](beast::error_code done, const tcp::endpoint&) {
            outcome = done;
        });
        // Once an io_context has run out of work it stays stopped, and run_one() would return 0 at
        // once on a reconnect; restart() makes it usable again.
        io_.restart();
        while (!outcome && io_.run_one() > 0) {
        }
        // No outcome means the loop ran out of work before the handler was called; that counts as
        // a failed connect.
        ec = outcome.value_or(asio::error::operation_aborted);
        if (ec)
            return Failed(ec == beast::error::timeout ? Failure::ConnectTimeout : Failure::Connect,
                          ec);
        // A request is written whole at once; nothing is gained by waiting to fill a segment.
        stream.socket().set_option(tcp::no_delay(true), ec);
        socket = stream.release_socket();
        return {};
    }

    // The TLS handshake within the connect time, the server's certificate checked against the
    // host it was asked for.
    HttpResult Handshake(TimedSocket socket) {
        // The context must exist before the stream is built on it below.
        if (HttpResult failed = PrepareTls(); !failed) return failed;
        socket.SetTimes(timeouts_.connect, timeouts_.connect);
        secure_.emplace(std::move(socket), *tls_);
        beast::error_code ec;
        // Parsed only for the error: the resulting address is dropped, and `ec` tells a name from
        // an address. TLS server name indication is defined for host names only.
        asio::ip::make_address(endpoint_.host, ec);
        if (ec)  // a name, not an address: the server may serve several
            SSL_set_tlsext_host_name(secure_->native_handle(), endpoint_.host.c_str());
        secure_->set_verify_mode(asio::ssl::verify_peer);
        // verify_peer makes a bad certificate chain fail the handshake; this callback adds that
        // the certificate was issued for this host. Both must be set before the handshake starts.
        secure_->set_verify_callback(asio::ssl::host_name_verification(endpoint_.host));
        secure_->handshake(asio::ssl::stream_base::client, ec);
        if (ec) {
            // secure_ is already filled, so without Close() IsOpen() would take the failed stream
            // for a usable connection.
            Close();
            return Failed(ec == beast::error::timeout ? Failure::ConnectTimeout : Failure::Tls, ec);
        }
        // The handshake ran under the connect time; requests from here on get their own limits.
        secure_->next_layer().SetTimes(timeouts_.write, timeouts_.read);
        return {};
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
        // Stored only once every step has succeeded, so after a failure, such as an unreadable key
        // file, the next connect tries again from the start.
        tls_.emplace(std::move(tls));
        return {};
    }

    // May destroy the very stream it was given, through Close() at its end, so nothing after that
    // point may use `stream`. The result owns copies of what it needs by then.
    template <typename Stream, typename Request>
    HttpResult Exchange(Stream& stream, Request& request) {
        beast::error_code ec;
        http::write(stream, request, ec);
        if (ec) return Failed(Failure::Write, ec);
        http::response_parser<http::string_body> parser;
        parser.body_limit(boost::none);  // the service bounds its answers itself
        http::read(stream, buffer_, parser, ec);
        if (ec)
            return Failed(ec == beast::error::timeout ? Failure::ReadTimeout : Failure::Read, ec);
        http::response<http::string_body> response = parser.release();
        // A view into the response's own header fields, copied into the result below; it is empty
        // when the server sent no content type.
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
    // Declared before the sockets: members are destroyed in reverse order, and a socket must not
    // outlive its io_context.
    asio::io_context io_{1};  // for connecting only
    std::optional<asio::ssl::context> tls_;
    std::optional<TimedSocket> plain_;
    std::optional<TlsStream> secure_;
    // Kept between requests because a read may take in more than one answer; Exchange closes the
    // connection when anything is left over.
    beast::flat_buffer buffer_;
};

HttpClient::HttpClient(HttpEndpoint endpoint, HttpTimeouts timeouts)
    : impl_(std::make_unique<Impl>(std::move(endpoint), timeouts)) {}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
HttpClient::~HttpClient() = default;

HttpResult HttpClient::Post(std::string_view target, std::string_view body,
                            std::string_view contentType) {
    return impl_->Send(http::verb::post, target, body, contentType);
}

HttpResult HttpClient::Send(std::string_view method, std::string_view target, std::string_view body,
                            std::string_view contentType) {
    // Beast matches method names exactly, in upper case; a name it does not know becomes
    // verb::unknown.
    return impl_->Send(http::string_to_verb(View(method)), target, body, contentType);
}

void HttpClient::SetKeepAlive(bool keepAlive) {
    // Takes effect with the next request: when switched off, a connection still open serves that
    // request and is then closed.
    impl_->SetKeepAlive(keepAlive);
}

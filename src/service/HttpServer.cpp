#include "HttpServer.h"

#include <malloc.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <optional>
#include <thread>
#include <vector>

#include "Refusals.h"
#include "SpareDescriptor.h"
#include "WorkerPool.h"
#include "data/RemoteWire.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// Connections are cheap to hold: one thread serves them all (the statements run on the
// workers), and a second would only add hand-overs between the two.
constexpr int IoThreads = 1;
// No request of the service has long headers.
constexpr std::uint32_t MaxHeaderBytes = 16 * 1024;
// What of a request is held before it is parsed: the headers whole, a chunk's size line with
// its extensions, the trailer. The body is taken out of it as it arrives, so no part of a
// request can hold more memory than this, however it is sent.
constexpr std::size_t MaxUnparsedBytes = MaxHeaderBytes + 1024;
// How long accepting pauses when the process is out of descriptors.
constexpr std::chrono::milliseconds AcceptBackOff{50};
// Replies larger than this leave freed memory the allocator would otherwise keep.
constexpr std::size_t LargeReplyBytes = 1024 * 1024;

// The process's (EMFILE) or the system's (ENFILE) descriptors are all taken. Compared as error
// codes of the system, not as conditions, which would call through the category's vtable.
bool OutOfDescriptors(const beast::error_code& ec) {
    return ec == asio::error::no_descriptors ||
           ec == beast::error_code(ENFILE, asio::error::get_system_category());
}

}  // namespace

class HttpServer::Impl {
  public:
    Impl(Options options, Handler handler)
        : options_(std::move(options)),
          handler_(std::move(handler)),
          acceptor_(asio::make_strand(io_)),
          pool_(options_.workers) {}

    QString Start();
    void Stop();
    int Port() const { return port_; }

    const Options& options() const { return options_; }

    // Runs the request on a worker and hands the reply back to `done` there.
    void Dispatch(HttpRequest request, std::function<void(HttpReply)> done) {
        pool_.Post([this, request = std::move(request), done = std::move(done)] {
            done(Handled(request));
        });
    }

  private:
    void Accept();
    void ShedAndWait();

    // A failure the handler did not expect answers its one call, never ends the service.
    HttpReply Handled(const HttpRequest& request) {
        try {
            return handler_(request);
        } catch (const std::exception& error) {
            return Refused(InternalError,
                           QStringLiteral("the service failed: %1").arg(error.what()));
        }
    }

    Options options_;
    Handler handler_;
    asio::io_context io_{IoThreads};
    std::optional<asio::ssl::context> tls_;
    tcp::acceptor acceptor_;
    asio::steady_timer backOff_{acceptor_.get_executor()};
    SpareDescriptor spare_;
    WorkerPool pool_;
    std::vector<std::thread> threads_;
    int port_ = 0;
    bool running_ = false;
};

namespace {

// One connection: reads a request within the request time, has a worker answer it, writes the
// answer, and waits for the next request on a kept-alive connection.
template <typename Stream>
class Session : public std::enable_shared_from_this<Session<Stream>> {
  public:
    Session(Stream stream, HttpServer::Impl& server, tcp::endpoint remote)
        : stream_(std::move(stream)), server_(server), remote_(std::move(remote)) {}

    void Begin() {
        if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
            Read();
        } else {
            Deadline();
            stream_.async_handshake(asio::ssl::stream_base::server,
                                    [self = this->shared_from_this()](beast::error_code ec) {
                                        if (!ec) self->Read();
                                    });
        }
    }

  private:
    void Deadline() {
        beast::get_lowest_layer(stream_).expires_after(server_.options().requestTime);
    }

    void Read() {
        parser_.emplace();
        parser_->body_limit(server_.options().maxBodyBytes);
        parser_->header_limit(MaxHeaderBytes);
        Deadline();  // idle wait, headers and body together
        http::async_read(stream_, buffer_, *parser_,
                         [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                             self->OnRead(ec);
                         });
    }

    void OnRead(beast::error_code ec) {
        if (ec == http::error::body_limit)
            return Write(
                Refused(PayloadTooLarge, QStringLiteral("the request body is larger than %1 bytes")
                                             .arg(server_.options().maxBodyBytes)),
                false);
        const bool tooLarge = ec == http::error::buffer_overflow;
        if (ec == http::error::header_limit || (tooLarge && !parser_->is_header_done()))
            return Write(
                Refused(HeadersTooLarge, QStringLiteral("the request headers are too large")),
                false);
        if (tooLarge)
            return Write(
                Refused(PayloadTooLarge,
                        QStringLiteral("a chunk's extensions or the trailer are too large")),
                false);
        if (ec) {
            // Nothing came, the client left, or the request took too long: just close. A
            // request that is not HTTP is told so.
            const bool malformed =
                ec.category() == http::make_error_code(http::error::bad_method).category() &&
                ec != http::error::end_of_stream && ec != http::error::partial_message;
            if (malformed)
                return Write(Refused(BadRequest, QStringLiteral("malformed request")), false);
            return Close();
        }
        http::request<http::string_body> request = parser_->release();
        keepAlive_ = request.keep_alive();
        const auto encoding = request.find(http::field::content_encoding);
        if (encoding != request.end() && !beast::iequals(encoding->value(), "identity"))
            return Write(Refused(UnsupportedMediaType,
                                 QStringLiteral("compressed request bodies are not accepted")),
                         keepAlive_);
        beast::get_lowest_layer(stream_).expires_never();  // the worker takes its time
        HttpRequest call{std::string(request.method_string()), std::string(request.target()),
                         std::move(request.body()), remote_.address().to_string(), remote_.port()};
        server_.Dispatch(std::move(call), [self = this->shared_from_this()](HttpReply reply) {
            self->Answer(std::move(reply));
        });
    }

    // On the worker. No operation of the connection is pending while its call is here, so the
    // worker may write the answer of a plain connection and start what follows (the rest of
    // the answer, the wait for the next request) itself: the I/O thread is then not woken for
    // it, and the answer leaves without waiting for it.
    void Answer(HttpReply reply) {
        if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
            Prepare(std::move(reply), keepAlive_);
            beast::error_code ec;
            while (!ec && !serializer_->is_done())
                http::write_some(stream_.socket(), *serializer_, ec);
            if (ec == asio::error::would_block) return Send();
            OnWrite(ec);
        } else {
            asio::post(stream_.get_executor(),
                       [self = this->shared_from_this(), reply = std::move(reply)]() mutable {
                           self->Write(std::move(reply), self->keepAlive_);
                       });
        }
    }

    void Write(HttpReply reply, bool keepAlive) {
        Prepare(std::move(reply), keepAlive);
        Send();
    }

    void Prepare(HttpReply reply, bool keepAlive) {
        keepAlive_ = keepAlive;
        response_.emplace(static_cast<http::status>(reply.status), 11);
        response_->set(http::field::content_type, RemoteWire::ContentType);
        if (!reply.allow.empty()) response_->set(http::field::allow, reply.allow);
        response_->body().assign(reply.body.constData(),
                                 static_cast<std::size_t>(reply.body.size()));
        response_->keep_alive(keepAlive);
        response_->prepare_payload();
        serializer_.emplace(*response_);
    }

    void Send() {
        Deadline();
        http::async_write(stream_, *serializer_,
                          [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                              self->OnWrite(ec);
                          });
    }

    void OnWrite(beast::error_code ec) {
        const bool large = response_->body().size() > LargeReplyBytes;
        serializer_.reset();
        response_.reset();
        if (large) malloc_trim(0);
        if (ec) return;
        if (!keepAlive_) return Close(!parser_->is_done());
        Read();
    }

    // A refused body may still be arriving: reading a little of it first lets the client see
    // the refusal instead of a reset.
    void Close(bool drain = false) {
        if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
            beast::error_code ignored;
            stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
            if (drain) Discard(MaxDrainBytes);
        } else {
            Deadline();
            stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) {});
        }
    }

    void Discard(std::size_t left) {
        buffer_.clear();
        beast::get_lowest_layer(stream_).expires_after(std::chrono::seconds(1));
        stream_.async_read_some(
            buffer_.prepare(buffer_.max_size()),
            [self = this->shared_from_this(), left](beast::error_code ec, std::size_t n) {
                if (!ec && n < left) self->Discard(left - n);
            });
    }

    static constexpr std::size_t MaxDrainBytes = 4 * 1024 * 1024;

    Stream stream_;
    HttpServer::Impl& server_;
    tcp::endpoint remote_;
    beast::flat_buffer buffer_{MaxUnparsedBytes};
    std::optional<http::request_parser<http::string_body>> parser_;
    std::optional<http::response<http::string_body>> response_;
    std::optional<http::response_serializer<http::string_body>> serializer_;
    bool keepAlive_ = false;
};

}  // namespace

QString HttpServer::Impl::Start() {
    beast::error_code ec;
    if (!options_.certificatePath.empty()) {
        tls_.emplace(asio::ssl::context::tls_server);
        tls_->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                          asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                          asio::ssl::context::no_tlsv1_1);
        tls_->use_certificate_chain_file(options_.certificatePath, ec);
        if (!ec) tls_->use_private_key_file(options_.privateKeyPath, asio::ssl::context::pem, ec);
        if (ec) return QStringLiteral("the TLS certificate or key cannot be used");
        if (!options_.clientCaPath.empty()) {
            tls_->load_verify_file(options_.clientCaPath, ec);
            if (ec) return QStringLiteral("the client CA file cannot be used");
            tls_->set_verify_mode(asio::ssl::verify_peer | asio::ssl::verify_fail_if_no_peer_cert);
        }
    }
    const auto address = asio::ip::make_address(options_.host, ec);
    if (ec) return QStringLiteral("%1 is not an address to listen on").arg(options_.host.c_str());
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(options_.port));
    acceptor_.open(endpoint.protocol(), ec);
    if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor_.bind(endpoint, ec);
    // The system's own backlog (net.core.somaxconn): bursts of callers wait, never reset.
    if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    if (ec)
        return QStringLiteral("cannot listen on %1 port %2: %3")
            .arg(QString::fromStdString(options_.host))
            .arg(options_.port)
            .arg(QString::fromStdString(ec.message()));
    port_ = acceptor_.local_endpoint().port();
    running_ = true;
    Accept();
    for (int i = 0; i < IoThreads; ++i) threads_.emplace_back([this] { io_.run(); });
    return {};
}

void HttpServer::Impl::Accept() {
    acceptor_.async_accept(
        asio::make_strand(io_), [this](beast::error_code ec, tcp::socket socket) {
            if (ec == asio::error::operation_aborted || !acceptor_.is_open()) return;
            if (OutOfDescriptors(ec)) return ShedAndWait();
            if (!ec) {
                beast::error_code ignored;
                socket.set_option(tcp::no_delay(true), ignored);
                // A worker's write of an answer must never wait on a client that does not read.
                socket.non_blocking(true, ignored);
                const tcp::endpoint remote = socket.remote_endpoint(ignored);
                if (tls_)
                    std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(
                        beast::ssl_stream<beast::tcp_stream>(beast::tcp_stream(std::move(socket)),
                                                             *tls_),
                        *this, remote)
                        ->Begin();
                else
                    std::make_shared<Session<beast::tcp_stream>>(
                        beast::tcp_stream(std::move(socket)), *this, remote)
                        ->Begin();
            }
            Accept();
        });
}

// Out of descriptors: one waiting caller is shed and accepting waits a moment, so that idle
// connections can end (or answers be written) meanwhile, with the processor free for them.
void HttpServer::Impl::ShedAndWait() {
    spare_.Shed(acceptor_.native_handle());
    backOff_.expires_after(AcceptBackOff);
    backOff_.async_wait([this](beast::error_code ec) {
        if (!ec && acceptor_.is_open()) Accept();
    });
}

void HttpServer::Impl::Stop() {
    if (!running_) return;
    running_ = false;
    asio::post(acceptor_.get_executor(), [this] {
        beast::error_code ignored;
        acceptor_.close(ignored);
    });
    pool_.Stop();
    io_.stop();
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
}

HttpServer::HttpServer(Options options, Handler handler)
    : impl_(std::make_unique<Impl>(std::move(options), std::move(handler))) {}

HttpServer::~HttpServer() {
    Stop();
}

QString HttpServer::Start() {
    return impl_->Start();
}

void HttpServer::Stop() {
    impl_->Stop();
}

int HttpServer::Port() const {
    return impl_->Port();
}

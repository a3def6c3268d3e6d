#include "RemoteObject.h"

#include <httplib.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <QUrl>
#include <csignal>

#include "ConnectionText.h"
#include "DbError.h"

namespace {

// A remote statement may wait on the database's own lock time-out: answers take their time.
constexpr time_t ConnectSeconds = 10;
constexpr time_t ReadSeconds = 120;

// A connection that could not be made in time or an answer that stopped coming: the person
// is told of congestion, as for a database time-out.
bool IsTimeout(httplib::Error error) {
    return error == httplib::Error::ConnectionTimeout || error == httplib::Error::Read;
}

// The certificate the program presents to a service that asks for one (TF_TLS_CLIENT_CERT, a PEM
// file) and its key (TF_TLS_CLIENT_KEY, by default the same file).
std::string ClientSetting(const char* name, const char* fallback = nullptr) {
    QByteArray value = qgetenv(name);
    if (value.isEmpty() && fallback) value = qgetenv(fallback);
    return value.toStdString();
}

// Holds what is written to `socket` until it is released, so that a request's headers and body,
// which the HTTP library writes apart, leave as one segment: apart, each would cross to the
// service on its own and wake it twice.
void Hold(int socket, bool held) {
    const int value = held ? 1 : 0;
    setsockopt(socket, IPPROTO_TCP, TCP_CORK, &value, sizeof value);
}

}  // namespace

RemoteObject::RemoteObject(QString shownAddress, std::shared_ptr<RemoteConnection> connection,
                           std::string path)
    : shownAddress_(std::move(shownAddress)),
      path_(std::move(path)),
      connection_(std::move(connection)) {}

RemoteObject::~RemoteObject() = default;

RemoteWire::Answer RemoteObject::Qry_Data(const QStringList& arguments) {
    return RemoteWire::DecodeResultSet(Call(RemoteWire::QueryOperation, arguments));
}

bool RemoteObject::proc_data(const QStringList& arguments) {
    return RemoteWire::DecodeFlag(Call(RemoteWire::ExecuteOperation, arguments));
}

std::optional<QVector<RemoteWire::Answer>> RemoteObject::proc_batch(
    const RemoteWire::BatchArguments& arguments) {
    const auto [status, answer] =
        Post(RemoteWire::BatchOperation, RemoteWire::EncodeBatchArguments(arguments));
    if (status == 404) return std::nullopt;
    if (status == RemoteWire::ConflictStatus) {
        QStringList queries;
        for (int position : RemoteWire::DecodeConflict(answer))
            if (position >= 1 && position <= arguments.expectations.size())
                queries.append(arguments.expectations.at(position - 1).signedQuery);
        throw ReadsChanged(queries);
    }
    if (status != 200) throw RemoteWire::DecodeError(answer, status);
    return RemoteWire::DecodeBatchAnswer(answer);
}

QByteArray RemoteObject::Call(const QString& operation, const QStringList& arguments) {
    const auto [status, answer] = Post(operation, RemoteWire::EncodeArguments(arguments));
    if (status != 200) throw RemoteWire::DecodeError(answer, status);
    return answer;
}

std::pair<int, QByteArray> RemoteObject::Post(const QString& operation, const QByteArray& body) {
    if (!connection_ || !connection_->client->is_valid())
        throw DbError(RemoteWire::TransportErrorNumber,
                      QStringLiteral("%1 不是遠端服務的位址，請檢查 connect.TXT 的第一行。")
                          .arg(shownAddress_));
    httplib::Client& client = *connection_->client;
    // A connection made for this call is not held: its TLS handshake must not wait.
    connection_->socket = client.is_socket_open() ? client.socket() : -1;
    if (connection_->socket >= 0) Hold(connection_->socket, true);
    const httplib::Result result = client.Post(
        path_ + '/' + operation.toStdString(), static_cast<size_t>(body.size()),
        [&](size_t, size_t, httplib::DataSink& sink) {
            const bool written = sink.write(body.constData(), static_cast<size_t>(body.size()));
            Hold(connection_->socket, false);
            return written;
        },
        RemoteWire::ContentType);
    if (client.is_socket_open())
        Hold(client.socket(), false);  // a call that failed before its body
    if (!result) {
        connection_->broken = true;
        const QString why = QString::fromStdString(httplib::to_string(result.error()));
        throw DbError(
            IsTimeout(result.error()) ? DbError::TimeoutNumber : RemoteWire::TransportErrorNumber,
            QStringLiteral("遠端服務 %1 沒有回應，請稍後再試；一再發生時請告知系統人員。\r(%2)")
                .arg(shownAddress_, why));
    }
    return {result->status, QByteArray::fromStdString(result->body)};
}

DataSpace::DataSpace() {
    // A service that closes a connection while a request is still being written (a refused TLS
    // handshake, a body over its limit) must fail the call, not end the program: the writes of
    // the HTTP library over TLS would raise SIGPIPE.
    static const bool ignored = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
    (void)ignored;
}
DataSpace::~DataSpace() = default;

std::unique_ptr<RemoteObject> DataSpace::CreateObject(const QString& programId,
                                                      const QString& serverAddress) {
    const Target& target = TargetOf(serverAddress);
    if (target.base.isEmpty())
        return std::make_unique<RemoteObject>(target.shownAddress, nullptr, std::string());
    std::shared_ptr<RemoteConnection>& connection = connections_[target.base];
    if (!connection || connection->broken) {
        connection = std::make_shared<RemoteConnection>();
        connection->client = std::make_unique<httplib::Client>(
            target.base.toStdString(), ClientSetting("TF_TLS_CLIENT_CERT"),
            ClientSetting("TF_TLS_CLIENT_KEY", "TF_TLS_CLIENT_CERT"));
        connection->client->set_connection_timeout(ConnectSeconds);
        connection->client->set_read_timeout(ReadSeconds);
        connection->client->set_keep_alive(true);
        // A request goes out in more than one write: without this each waits for the
        // acknowledgement of the one before.
        connection->client->set_tcp_nodelay(true);
        connection->client->set_socket_options(
            [state = connection.get()](socket_t socket) { state->socket = socket; });
    }
    return std::make_unique<RemoteObject>(target.shownAddress, connection,
                                          target.path + '/' + programId.toStdString());
}

const DataSpace::Target& DataSpace::TargetOf(const QString& serverAddress) {
    const auto known = targets_.constFind(serverAddress);
    if (known != targets_.constEnd()) return *known;
    Target target{WithoutCredentials(serverAddress), {}, {}};
    const QUrl url(serverAddress.trimmed());
    const bool tls = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    if (url.isValid() && !url.host().isEmpty() &&
        (tls || url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0)) {
        const QString host = url.host().contains(QLatin1Char(':'))
                                 ? QStringLiteral("[%1]").arg(url.host())
                                 : url.host();
        target.base = QStringLiteral("%1://%2:%3")
                          .arg(tls ? "https" : "http", host)
                          .arg(url.port(tls ? 443 : 80));
        QString path = url.path(QUrl::FullyEncoded);
        while (path.endsWith(QLatin1Char('/'))) path.chop(1);
        target.path = path.toStdString();
    }
    return *targets_.insert(serverAddress, std::move(target));
}

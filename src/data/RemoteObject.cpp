/*
 * Carries the remote object's calls over HTTP. DataSpace parses an address once, keeps one
 * connection for each scheme, host and port, and hands out RemoteObjects that share it. Each
 * operation encodes its arguments, goes through Post() and decodes the answer; a transport failure
 * or an unexpected status becomes a DbError. A failed exchange marks the shared connection broken,
 * which makes DataSpace open a new one for the next object it creates.
 */
#include "RemoteObject.h"

#include <QUrl>

#include "ConnectionText.h"
#include "DbError.h"
#include "HttpClient.h"

namespace {

// A remote statement may wait on the database's own lock time-out: answers take their time.
constexpr HttpTimeouts Timeouts{std::chrono::seconds(10), std::chrono::seconds(5),
                                std::chrono::seconds(120)};

// A connection that could not be made in time or an answer that stopped coming: the person
// is told of congestion, as for a database time-out.
bool IsTimeout(HttpResult::Failure failure) {
    using Failure = HttpResult::Failure;
    return failure == Failure::ConnectTimeout || failure == Failure::Read ||
           failure == Failure::ReadTimeout;
}

// The certificate the program presents to a service that asks for one (TF_TLS_CLIENT_CERT, a PEM
// file) and its key (TF_TLS_CLIENT_KEY, by default the same file).
std::string ClientSetting(const char* name, const char* fallback = nullptr) {
    // An unset variable and an empty one count the same; the result is empty when the fallback
    // gives nothing either.
    QByteArray value = qgetenv(name);
    if (value.isEmpty() && fallback) value = qgetenv(fallback);
    return value.toStdString();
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
    // Tested before the general status check, because a service that does not know the batch call
    // is not an error here: the empty optional leaves it to the caller how to go on. In Call() a
    // 404 is thrown like any other failure.
    if (status == 404) return std::nullopt;
    if (status == RemoteWire::ConflictStatus) {
        QStringList queries;
        // The service counts expectations from 1, so position 1 names expectations.at(0).
        // Positions outside the list, such as 0, are skipped rather than used as an index.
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
    // CreateObject() passes no connection for an address it cannot use, so the bad address is
    // reported at the first call and not when the object is made.
    if (!connection_)
        throw DbError(RemoteWire::TransportErrorNumber,
                      QStringLiteral("%1 不是遠端服務的位址，請檢查 connect.TXT 的第一行。")
                          .arg(shownAddress_));
    HttpResult result = connection_->client->Post(
        path_ + '/' + operation.toStdString(),
        std::string_view(body.constData(), static_cast<std::size_t>(body.size())),
        RemoteWire::ContentType);
    if (!result) {
        // Only a missing answer marks the connection; an answer with an error status leaves it in
        // use. This object keeps its broken connection, so a caller needs a new object from
        // CreateObject() to get a fresh one.
        connection_->broken = true;
        throw DbError(
            IsTimeout(result.failure) ? DbError::TimeoutNumber : RemoteWire::TransportErrorNumber,
            QStringLiteral("遠端服務 %1 沒有回應，請稍後再試；一再發生時請告知系統人員。\r(%2)")
                .arg(shownAddress_, QString::fromStdString(result.why)));
    }
    return {result.status, QByteArray::fromStdString(result.body)};
}

DataSpace::DataSpace() = default;
DataSpace::~DataSpace() = default;

std::unique_ptr<RemoteObject> DataSpace::CreateObject(const QString& programId,
                                                      const QString& serverAddress) {
    const Target& target = TargetOf(serverAddress);
    if (target.base.isEmpty())
        return std::make_unique<RemoteObject>(target.shownAddress, nullptr, std::string());
    // Addresses that differ only in their path share this entry. Replacing a broken connection
    // does not pull it from under older objects, as they hold it by shared_ptr.
    std::shared_ptr<RemoteConnection>& connection = connections_[target.base];
    if (!connection || connection->broken) {
        connection = std::make_shared<RemoteConnection>();
        // The certificate settings are read from the environment here, so a change to them takes
        // effect only when a new connection is made.
        connection->client = std::make_unique<HttpClient>(
            HttpEndpoint{target.tls, target.host, target.port, ClientSetting("TF_TLS_CLIENT_CERT"),
                         ClientSetting("TF_TLS_CLIENT_KEY", "TF_TLS_CLIENT_CERT")},
            Timeouts);
    }
    return std::make_unique<RemoteObject>(target.shownAddress, connection,
                                          target.path + '/' + programId.toStdString());
}

// Results are kept under the address exactly as given. An address that is no http or https URL
// with a host is kept too, with an empty base, which is how CreateObject() recognises it. The
// reference points into targets_, so use it before another address is looked up.
const DataSpace::Target& DataSpace::TargetOf(const QString& serverAddress) {
    const auto known = targets_.constFind(serverAddress);
    if (known != targets_.constEnd()) return *known;
    Target target{WithoutCredentials(serverAddress), {}, false, {}, 0, {}};
    const QUrl url(serverAddress.trimmed());
    const bool tls = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    if (url.isValid() && !url.host().isEmpty() &&
        (tls || url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0)) {
        const QString host = url.host().contains(QLatin1Char(':'))
                                 ? QStringLiteral("[%1]").arg(url.host())
                                 : url.host();
        target.tls = tls;
        target.host = url.host().toStdString();
        target.port = url.port(tls ? 443 : 80);
        target.base =
            QStringLiteral("%1://%2:%3").arg(tls ? "https" : "http", host).arg(target.port);
        QString path = url.path(QUrl::FullyEncoded);
        while (path.endsWith(QLatin1Char('/'))) path.chop(1);
        target.path = path.toStdString();
    }
    return *targets_.insert(serverAddress, std::move(target));
}

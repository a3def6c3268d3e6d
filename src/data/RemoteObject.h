#pragma once

#include <QHash>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>

#include "RemoteWire.h"

class HttpClient;

// The HTTP connection to one server that the proxies share, kept open from call to call. A call
// that got no answer marks it broken: the next proxy starts afresh, with a new connection and
// the trusted certificates read again.
struct RemoteConnection {
    std::unique_ptr<HttpClient> client;
    bool broken = false;
};

// The proxy of the remote business object on one server. Each operation is one HTTP call;
// failures are raised as DbError (a call that timed out with the time-out number).
class RemoteObject {
  public:
    // Calls go to `path` over the connection; without one every call reports the address as
    // unusable. `shownAddress` is the server's address as errors name it, without credentials.
    RemoteObject(QString shownAddress, std::shared_ptr<RemoteConnection> connection,
                 std::string path);
    ~RemoteObject();
    RemoteObject(const RemoteObject&) = delete;
    RemoteObject& operator=(const RemoteObject&) = delete;

    // Runs a signed query and answers its rows.
    RemoteWire::Answer Qry_Data(const QStringList& arguments);
    // Runs a signed statement; true when it ran.
    bool proc_data(const QStringList& arguments);
    // Runs signed statements in one transaction of the service and answers the read-backs;
    // nothing when the service does not offer the operation (it answers 404). Expectations the
    // service found unmet raise ReadsChanged naming their signed queries; any other failure
    // raises DbError.
    std::optional<QVector<RemoteWire::Answer>> proc_batch(
        const RemoteWire::BatchArguments& arguments);

  private:
    QByteArray Call(const QString& operation, const QStringList& arguments);
    // The status and body of the answer; raises DbError when none came.
    std::pair<int, QByteArray> Post(const QString& operation, const QByteArray& body);

    QString shownAddress_;
    std::string path_;  // the address's own path followed by the program id
    std::shared_ptr<RemoteConnection> connection_;
};

// The remote-object factory: makes the proxy of a business object on a server. The proxies it
// makes for one server share one connection: a new connection per call would cost more than
// the call itself.
class DataSpace {
  public:
    DataSpace();
    ~DataSpace();
    DataSpace(const DataSpace&) = delete;
    DataSpace& operator=(const DataSpace&) = delete;

    std::unique_ptr<RemoteObject> CreateObject(const QString& programId,
                                               const QString& serverAddress);

  private:
    // A server address as read once: a program makes every call to the same address.
    struct Target {
        QString shownAddress;
        QString base;  // scheme, host and port; empty when the address is unusable
        bool tls = false;
        std::string host;  // as the address names it, without brackets
        int port = 0;
        std::string path;  // the address's own path, without a closing slash
    };
    const Target& TargetOf(const QString& serverAddress);

    QHash<QString, Target> targets_;                                 // by address as given
    QHash<QString, std::shared_ptr<RemoteConnection>> connections_;  // by scheme, host, port
};

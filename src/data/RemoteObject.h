#pragma once

#include <QStringList>
#include <memory>
#include <string>

#include "RemoteWire.h"

namespace httplib {
class Client;
}

// The proxy of the remote business object on one server. Each operation is one HTTP call;
// failures are raised as DbError (a call that timed out with the time-out number).
class RemoteObject {
  public:
    RemoteObject(const QString& programId, const QString& serverAddress);
    ~RemoteObject();
    RemoteObject(const RemoteObject&) = delete;
    RemoteObject& operator=(const RemoteObject&) = delete;

    // Runs a signed query and answers its rows.
    RemoteWire::Answer Qry_Data(const QStringList& arguments);
    // Runs a signed statement; true when it ran.
    bool proc_data(const QStringList& arguments);
    // Runs signed statements in one transaction of the service: true when all ran, false when
    // the service does not offer the operation (it answers 404). A failure raises DbError.
    bool proc_batch(const RemoteWire::BatchArguments& arguments);

  private:
    QByteArray Call(const QString& operation, const QStringList& arguments);
    // The status and body of the answer; raises DbError when none came.
    std::pair<int, QByteArray> Post(const QString& operation, const QByteArray& body);

    QString serverAddress_;
    std::string path_;  // the address's own path followed by the program id
    std::unique_ptr<httplib::Client> client_;
};

// The remote-object factory: makes the proxy of a business object on a server.
class DataSpace {
  public:
    std::unique_ptr<RemoteObject> CreateObject(const QString& programId,
                                               const QString& serverAddress) const;
};

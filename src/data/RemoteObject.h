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

  private:
    QByteArray Call(const QString& operation, const QStringList& arguments);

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

#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QUrl;

// A remote object on loopback in front of the real service at `service`: it passes every call
// on and notes the SQL text of each statement that passes, so a test sees what a program
// really sends. As an older installation's (WithoutBatch) it knows the single calls only and
// answers 404 to the batch call.
class ServiceRelay {
  public:
    enum class Calls { All, WithoutBatch };

    ServiceRelay(const QUrl& service, Calls calls);
    ~ServiceRelay();
    ServiceRelay(const ServiceRelay&) = delete;
    ServiceRelay& operator=(const ServiceRelay&) = delete;

    QString Address() const;
    // The SQL texts passed on so far, in order, their checksums taken off.
    QStringList Statements() const;

  private:
    struct Running;
    std::unique_ptr<Running> running_;
};

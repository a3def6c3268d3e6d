#pragma once

#include <QString>
#include <memory>

class QUrl;

// A remote object of an older installation on loopback: it knows the single calls only. It
// passes them on to the real service at `service` and answers 404 to the batch call.
class ServiceWithoutBatch {
  public:
    explicit ServiceWithoutBatch(const QUrl& service);
    ~ServiceWithoutBatch();
    ServiceWithoutBatch(const ServiceWithoutBatch&) = delete;
    ServiceWithoutBatch& operator=(const ServiceWithoutBatch&) = delete;

    QString Address() const;

  private:
    struct Running;
    std::unique_ptr<Running> running_;
};

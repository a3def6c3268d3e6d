#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

// Copies of the TF-service program on one database, each on a port of its own, as a school
// runs them behind a TCP load balancer. Stopped (SIGTERM, then waited for) when destroyed.
class ServiceFleet {
  public:
    // Starts `copies` services on firstPort, firstPort + 1, ..., their logs in logFolder; an
    // empty Addresses() when one did not start (its log in Failure()).
    ServiceFleet(const QString& program, const QStringList& arguments, int copies, int firstPort,
                 const QString& logFolder);
    ~ServiceFleet();
    ServiceFleet(const ServiceFleet&) = delete;
    ServiceFleet& operator=(const ServiceFleet&) = delete;

    const QStringList& Addresses() const { return addresses_; }
    QList<qint64> ProcessIds() const;
    const QString& Failure() const { return failure_; }

  private:
    std::vector<std::unique_ptr<QProcess>> services_;
    QStringList addresses_;
    QString failure_;
};

#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

#include "ServiceSettings.h"

// The settings of a service on a free loopback port over the database of databaseText, its
// statements signed with the key of keyPath; it runs any one SELECT, INSERT, UPDATE or DELETE.
ServiceSettings LoopbackServiceSettings(const QString& databaseText, const QString& keyPath,
                                        const QString& appDir);

// Writes a key file, its folder made first; false when it cannot be written.
bool WriteKeyFile(const QString& path, const QByteArray& bytes);

// The remote service running on loopback over a test database, with a key file laid out
// where the program looks for it (appDir + "../Report/Enc.rpt").
class TestService {
  public:
    virtual ~TestService() = default;
    virtual QString Address() const = 0;
};

// Starts the service on a free loopback port over the database of databaseConnectionText;
// answers null when the service cannot be started here.
std::unique_ptr<TestService> StartTestService(const QString& databaseConnectionText,
                                              const QString& appDir);

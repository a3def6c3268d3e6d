#pragma once

#include <QString>
#include <memory>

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

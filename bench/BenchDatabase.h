#pragma once

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "ScreenState.h"
#include "data/Gateway.h"

// The demo branch at a size where a missing index shows: forty copies of its classes with two
// years of fee lines, about three hundred thousand TFT08 rows, plus one class of 50 students.
// On SQLite in a temporary folder, or on a fresh database of a PostgreSQL server.
class BenchDatabase {
  public:
    static constexpr const char* Branch = "01";
    static constexpr const char* LargeClassKey = "114BIG50";

    // postgresAdminText empty: SQLite. Otherwise an admin connection text of a server on
    // which a database is created for the run and dropped afterwards.
    explicit BenchDatabase(const QString& postgresAdminText = {});
    ~BenchDatabase();
    BenchDatabase(const BenchDatabase&) = delete;
    BenchDatabase& operator=(const BenchDatabase&) = delete;

    Gateway& Db() { return *db_; }
    qint64 FeeLineRows() const { return feeLineRows_; }
    // Student months that have stored lines, spread over the whole table.
    const QList<StudentMonth>& Samples() const { return samples_; }
    // The fee month of the demo's "today".
    QString FeeMonth() const { return QStringLiteral("202512"); }

  private:
    void AddLargeClass();
    void PickSamples();

    QTemporaryDir dir_;
    std::unique_ptr<Gateway> admin_;
    QString dropName_;
    std::unique_ptr<Gateway> db_;
    qint64 feeLineRows_ = 0;
    QList<StudentMonth> samples_;
};

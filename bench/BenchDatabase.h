#pragma once

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "DemoData.h"
#include "ScreenState.h"
#include "data/Gateway.h"

// How much data a benchmark database holds: the demo branch at a scale, plus one class of 50
// students, copied to further branches so that a statement not held to the run's branch by an
// index reads them all.
struct BenchShape {
    DemoScale scale{40, 24};
    int branches = 1;  // the run's branch and copies of it under other codes
};

// On SQLite in a temporary folder, or on a fresh database of a PostgreSQL server.
class BenchDatabase {
  public:
    static constexpr const char* Branch = "01";
    static constexpr const char* LargeClassKey = "114BIG50";

    // postgresAdminText empty: SQLite. Otherwise an admin connection text of a server on
    // which a database is created for the run and dropped afterwards.
    explicit BenchDatabase(const QString& postgresAdminText = {}, const BenchShape& shape = {});
    ~BenchDatabase();
    BenchDatabase(const BenchDatabase&) = delete;
    BenchDatabase& operator=(const BenchDatabase&) = delete;

    Gateway& Db() { return *db_; }
    qint64 FeeLineRows() const { return feeLineRows_; }
    qint64 Classes() const { return classes_; }
    // The connection text of the database, for further connections to it.
    const QString& ConnectionText() const { return text_; }
    // Student months that have stored lines, spread over the whole table.
    const QList<StudentMonth>& Samples() const { return samples_; }
    // The fee month of the demo's "today".
    QString FeeMonth() const { return QStringLiteral("202512"); }

  private:
    void AddLargeClass();
    void CopyToBranches(int branches);
    void PickSamples();

    QTemporaryDir dir_;
    std::unique_ptr<Gateway> admin_;
    QString dropName_;
    std::unique_ptr<Gateway> db_;
    QString text_;
    qint64 feeLineRows_ = 0;
    qint64 classes_ = 0;
    QList<StudentMonth> samples_;
};

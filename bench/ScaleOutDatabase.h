#pragma once

#include <QString>
#include <QStringList>

#include <memory>

#include "BenchDatabase.h"

// The database of a city's branches on a PostgreSQL server: the benchmark's branch copied to
// `branches` branches, 30 fee kinds of each branch for a save of 30 lines, and the service's
// least-privilege role. Dropped with the role when destroyed.
class ScaleOutDatabase {
  public:
    ScaleOutDatabase(const QString& adminText, int branches);
    ~ScaleOutDatabase();
    ScaleOutDatabase(const ScaleOutDatabase&) = delete;
    ScaleOutDatabase& operator=(const ScaleOutDatabase&) = delete;

    Gateway& Db() { return bench_->Db(); }
    qint64 FeeLineRows() const { return bench_->FeeLineRows(); }
    qint64 Classes() const { return bench_->Classes(); }
    const QStringList& Branches() const { return branches_; }
    const QStringList& FeeKinds() const { return feeKinds_; }
    // The service's connection text: the database as the service's role.
    const QString& ServiceText() const { return serviceText_; }
    // The month the clerks save (the one after the data's "today") and the month they take
    // payments for.
    QString SaveMonth() const;
    QString PaymentMonth() const { return bench_->FeeMonth(); }

  private:
    QString adminText_;
    QString role_;
    std::unique_ptr<BenchDatabase> bench_;
    QStringList branches_;
    QStringList feeKinds_;
    QString serviceText_;
};

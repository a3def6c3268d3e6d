#pragma once

#include <QStringList>
#include <memory>

#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "data/ForwardingGateway.h"

// Passes every call on to a real gateway and keeps the statements it saw.
class CountingGateway : public ForwardingGateway {
  public:
    using ForwardingGateway::ForwardingGateway;
    using ForwardingGateway::OpenResultSet;

    void OpenResultSet(const SqlStatement& statement) override;
    bool ExecuteStatement(const SqlStatement& statement) override;
    bool ExecuteStatements(const SqlStatements& statements) override;
    std::optional<QVector<QVector<SharedResultSet::Row>>> ExecuteAndRead(
        const SqlStatements& statements, const SqlStatements& queries) override;

    QStringList statements;  // their texts
    // How often the window's own gateway was closed (it forwards to this one).
    int windowCloses = 0;
    // Statements whose text contains this fail with a database error.
    QString failOn;
};

// A fresh database of one branch ("01") for the screen, with helpers for its rows.
class ScreenDatabase {
  public:
    explicit ScreenDatabase(const Backend& backend = {QStringLiteral("sqlite")});

    TestDatabase& Database() { return database_; }
    CountingGateway& Db() { return *counting_; }
    std::unique_ptr<Gateway> ForwardingGateway();

    void Class(const QString& key, const QString& name, const QString& year, const QString& start,
               const QString& end, const QString& status = "1", const QString& branch = "01");
    void Student(const QString& number, const QString& name, const QString& branch = "01");
    void Enrol(const QString& classKey, const QString& student, const QString& start,
               const QString& status = "0", const QString& updated = "");
    void FeeKind(const QString& kind, const QString& name, const QString& branch = "01",
                 const QString& way = "1", const QString& amount = "100");
    void Line(const QString& classKey, const QString& month, const QString& student,
              const QString& seq, const QString& kind, const QString& way, const QString& amount,
              const QString& discount, const QString& total, const QString& remark = "",
              const QString& lineRemark = "");
    // A summary row whose PAY_AMT is `amount`, and the payment (TFT09) it sums, as the payment
    // program keeps them.
    void Received(const QString& classKey, const QString& month, const QString& student,
                  const QString& way, const QString& amount);
    void Payment(const QString& classKey, const QString& month, const QString& student,
                 const QString& way, const QString& seq, const QString& amount);
    void ProcessingFlag(const QString& classKey, const QString& student, const QString& flag);

    // The rows of a query on the database itself, each as its values joined by "|"; numbers
    // in plain decimal, so that every engine gives the same text.
    QStringList Rows(const QString& sql);

  private:
    TestDatabase database_;
    std::unique_ptr<CountingGateway> counting_;
};

#pragma once

#include "data/ForwardingGateway.h"

// Counts the calls a program makes through its gateway: each query and each write call (a
// save's batch is one), as the remote service receives them unless an answer is reused.
class CountingGateway final : public ForwardingGateway {
  public:
    using ForwardingGateway::ForwardingGateway;

    long calls = 0;

    void OpenResultSet(QString& statement) override {
        ++calls;
        ForwardingGateway::OpenResultSet(statement);
    }
    bool ExecuteStatement(const QString& statement) override {
        ++calls;
        return ForwardingGateway::ExecuteStatement(statement);
    }
    bool ExecuteStatements(const QStringList& statements) override {
        ++calls;
        return ForwardingGateway::ExecuteStatements(statements);
    }
    std::optional<QVector<QVector<SharedResultSet::Row>>> ExecuteAndRead(
        const QStringList& statements, const QStringList& queries) override {
        ++calls;
        return ForwardingGateway::ExecuteAndRead(statements, queries);
    }
};

#pragma once

#include <QSet>

#include "data/ForwardingGateway.h"

// Counts the calls a program makes through its gateway as the remote service receives them:
// each query and each write call (a save's batch is one). Within a load that reuses answers
// (Gateway::BeginAnswerReuse) a text read a second time with nothing written in between is
// answered by the gateway itself and not counted.
class CountingGateway final : public ForwardingGateway {
  public:
    using ForwardingGateway::ForwardingGateway;
    using ForwardingGateway::OpenResultSet;

    long calls = 0;

    void OpenResultSet(const SqlStatement& statement) override {
        const QString text = statement.Text();
        if (reuseDepth_ == 0 || !reusable_.contains(text)) ++calls;
        if (reuseDepth_ > 0) reusable_.insert(text);
        ForwardingGateway::OpenResultSet(statement);
    }
    bool ExecuteStatement(const SqlStatement& statement) override {
        Wrote();
        return ForwardingGateway::ExecuteStatement(statement);
    }
    bool ExecuteStatements(const SqlStatements& statements) override {
        Wrote();
        return ForwardingGateway::ExecuteStatements(statements);
    }
    std::optional<QVector<QVector<SharedResultSet::Row>>> ExecuteAndRead(
        const SqlStatements& statements, const SqlStatements& queries) override {
        Wrote();
        return ForwardingGateway::ExecuteAndRead(statements, queries);
    }
    void BeginTurn(qint64 turn, std::chrono::milliseconds wait) override {
        reusable_.clear();
        ForwardingGateway::BeginTurn(turn, wait);
    }
    void BeginAnswerReuse() override {
        ++reuseDepth_;
        ForwardingGateway::BeginAnswerReuse();
    }
    void EndAnswerReuse() override {
        if (--reuseDepth_ == 0) reusable_.clear();
        ForwardingGateway::EndAnswerReuse();
    }

  private:
    void Wrote() {
        ++calls;
        reusable_.clear();
    }

    int reuseDepth_ = 0;
    QSet<QString> reusable_;
};

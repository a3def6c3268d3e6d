#pragma once

#include "Gateway.h"

// Passes every call on to another gateway, for a wrapper that adds one thing (noting the
// statements, failing some on purpose). The answer of a query becomes this gateway's own.
class ForwardingGateway : public Gateway {
  public:
    explicit ForwardingGateway(Gateway& inner) : inner_(inner) {}
    // Deleted, so that wrapping another forwarder (pass it as a Gateway&) is never a copy.
    ForwardingGateway(const ForwardingGateway&) = delete;
    ForwardingGateway& operator=(const ForwardingGateway&) = delete;

    using Gateway::OpenResultSet;

    short ConnectionMode() const override { return inner_.ConnectionMode(); }
    void OpenResultSet(const SqlStatement& statement) override {
        inner_.OpenResultSet(statement);
        const auto answer = inner_.ResultSet();
        SetResult(answer->FieldNames(), answer->Rows());
    }
    bool ExecuteStatement(const SqlStatement& statement) override {
        return inner_.ExecuteStatement(statement);
    }
    bool ExecuteStatements(const SqlStatements& statements) override {
        return inner_.ExecuteStatements(statements);
    }
    std::optional<QVector<QVector<SharedResultSet::Row>>> ExecuteAndRead(
        const SqlStatements& statements, const SqlStatements& queries) override {
        return inner_.ExecuteAndRead(statements, queries);
    }
    QString Signed(const QString& text) const override { return inner_.Signed(text); }
    void BeginTransaction() override { inner_.BeginTransaction(); }
    void BeginTurn(qint64 turn, std::chrono::milliseconds wait) override {
        inner_.BeginTurn(turn, wait);
    }
    void CommitTransaction() override { inner_.CommitTransaction(); }
    void RollbackTransaction() override { inner_.RollbackTransaction(); }
    void Close() override { inner_.Close(); }
    void BeginAnswerReuse() override { inner_.BeginAnswerReuse(); }
    void EndAnswerReuse() override { inner_.EndAnswerReuse(); }
    void ReleaseDataObjects() override {
        inner_.ReleaseDataObjects();
        Gateway::ReleaseDataObjects();
    }

  private:
    Gateway& inner_;
};

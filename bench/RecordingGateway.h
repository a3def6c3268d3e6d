#pragma once

#include <QStringList>

#include "data/Gateway.h"

// Passes every call on to another gateway and notes the SQL texts it is given, so that a
// baseline can run exactly the statements a piece of the screen ran.
class RecordingGateway final : public Gateway {
  public:
    explicit RecordingGateway(Gateway& inner) : inner_(inner) {}

    QStringList texts;

    short ConnectionMode() const override { return inner_.ConnectionMode(); }
    void OpenResultSet(QString& statement) override {
        texts.append(statement);
        inner_.OpenResultSet(statement);
        const auto answer = inner_.ResultSet();
        SetResult(answer->FieldNames(), answer->Rows());
        inner_.ReleaseDataObjects();
    }
    bool ExecuteStatement(const QString& statement) override {
        texts.append(statement);
        return inner_.ExecuteStatement(statement);
    }
    bool ExecuteStatements(const QStringList& statements) override {
        texts.append(statements);
        return inner_.ExecuteStatements(statements);
    }
    void BeginTransaction() override { inner_.BeginTransaction(); }
    void BeginTurn(qint64 turn, std::chrono::milliseconds wait) override {
        inner_.BeginTurn(turn, wait);
    }
    void CommitTransaction() override { inner_.CommitTransaction(); }
    void RollbackTransaction() override { inner_.RollbackTransaction(); }
    void Close() override { inner_.Close(); }

  private:
    Gateway& inner_;
};

#pragma once

#include <QStringList>

#include "data/ForwardingGateway.h"

// Notes the SQL texts a piece of the screen gives the gateway, so that a baseline can run
// exactly the statements it ran.
class RecordingGateway final : public ForwardingGateway {
  public:
    using ForwardingGateway::ForwardingGateway;
    using ForwardingGateway::OpenResultSet;

    QStringList texts;

    void OpenResultSet(const SqlStatement& statement) override {
        texts.append(statement.Text());
        ForwardingGateway::OpenResultSet(statement);
    }
    bool ExecuteStatement(const SqlStatement& statement) override {
        texts.append(statement.Text());
        return ForwardingGateway::ExecuteStatement(statement);
    }
    bool ExecuteStatements(const SqlStatements& statements) override {
        texts.append(Texts(statements));
        return ForwardingGateway::ExecuteStatements(statements);
    }
    std::optional<QVector<QVector<SharedResultSet::Row>>> ExecuteAndRead(
        const SqlStatements& statements, const SqlStatements& queries) override {
        texts.append(Texts(statements + queries));
        return ForwardingGateway::ExecuteAndRead(statements, queries);
    }
};

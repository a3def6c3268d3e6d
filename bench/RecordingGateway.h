#pragma once

#include <QStringList>

#include "data/ForwardingGateway.h"

// Notes the SQL texts a piece of the screen gives the gateway, so that a baseline can run
// exactly the statements it ran.
class RecordingGateway final : public ForwardingGateway {
  public:
    using ForwardingGateway::ForwardingGateway;

    QStringList texts;

    void OpenResultSet(QString& statement) override {
        texts.append(statement);
        ForwardingGateway::OpenResultSet(statement);
    }
    bool ExecuteStatement(const QString& statement) override {
        texts.append(statement);
        return ForwardingGateway::ExecuteStatement(statement);
    }
    bool ExecuteStatements(const QStringList& statements) override {
        texts.append(statements);
        return ForwardingGateway::ExecuteStatements(statements);
    }
    std::optional<QVector<QVector<SharedResultSet::Row>>> ExecuteAndRead(
        const QStringList& statements, const QStringList& queries) override {
        texts.append(statements);
        texts.append(queries);
        return ForwardingGateway::ExecuteAndRead(statements, queries);
    }
};

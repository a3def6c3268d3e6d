/*
 * Runs SQL scripts that are built into the program as Qt resources. Each is read whole, split into
 * statements and sent through the gateway one by one, in script order.
 */
#include "DemoSchema.h"

#include <QFile>
#include <stdexcept>

#include "SqlScript.h"
#include "data/Gateway.h"

namespace {

QString Script(const QString& resource) {
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing built-in script " + resource.toStdString());
    return QString::fromUtf8(file.readAll());
}

void RunScript(Gateway& db, const QString& script) {
    for (const QString& statement : SqlScriptStatements(script)) db.ExecuteStatement(statement);
}

}  // namespace

void CreateDemoSchema(Gateway& db, bool postgresql) {
    // The prelude goes first, so what it sets up is in place when the schema's statements run.
    if (postgresql) RunScript(db, Script(QStringLiteral(":/db/postgresql-prelude.sql")));
    RunScript(db, Script(QStringLiteral(":/db/schema.sql")));
}

void CreateServiceRole(Gateway& db, const QString& role) {
    // The name is replaced throughout the text before it is split, so each statement that mentions
    // it gets the new role.
    RunScript(db, Script(QStringLiteral(":/db/postgresql-service-role.sql"))
                      .replace(QStringLiteral("tf_service"), role));
}

#include "DemoSchema.h"

#include <QFile>
#include <stdexcept>

#include "SqlScript.h"
#include "data/Gateway.h"

namespace {

void RunScript(Gateway& db, const QString& resource) {
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing built-in script " + resource.toStdString());
    for (const QString& statement : SqlScriptStatements(QString::fromUtf8(file.readAll())))
        db.ExecuteStatement(statement);
}

}  // namespace

void CreateDemoSchema(Gateway& db, bool postgresql) {
    if (postgresql) RunScript(db, QStringLiteral(":/db/postgresql-prelude.sql"));
    RunScript(db, QStringLiteral(":/db/schema.sql"));
}

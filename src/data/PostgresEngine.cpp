/*
 * Finds the PostgreSQL module at run time and has its entry point make the statements for each
 * connection.
 */
#include "PostgresEngine.h"

#include <QFileInfo>
#include <QLibrary>
#include <QtGlobal>

#include "EngineStatements.h"

namespace {

using MakeStatements = EngineStatements* (*)(pg_conn*);

// Kept loaded for the life of the process: the statements it made run its code.
MakeStatements LoadModule() {
    // Resolving the link gives the program's real directory, whatever the working directory is.
    const QString beside = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + u'/' +
                           QLatin1String(PostgresEngineModuleName);
    QStringList tried;
    for (const QString& path : {beside, QStringLiteral(TF_POSTGRES_ENGINE_BUILT)}) {
        QLibrary module(path);
        // resolve() loads the library if needed, and destroying the QLibrary does not unload it.
        if (auto make =
                reinterpret_cast<MakeStatements>(module.resolve("TfMakePostgresStatements")))
            return make;
        tried.append(module.errorString());
    }
    qWarning("The PostgreSQL statements run through QtSql: %s", qUtf8Printable(tried.join(u"; ")));
    return nullptr;
}

}  // namespace

std::unique_ptr<EngineStatements> LoadPostgresStatements(pg_conn* connection) {
    // Initialised once per process, so a failed search is not repeated either.
    static const MakeStatements make = LoadModule();
    return std::unique_ptr<EngineStatements>(make ? make(connection) : nullptr);
}

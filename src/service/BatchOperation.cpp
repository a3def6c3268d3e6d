#include "BatchOperation.h"

#include <QDebug>
#include <variant>

#include "WorkerConnection.h"
#include "data/DbError.h"
#include "data/Gateway.h"
#include "data/RemoteWire.h"
#include "data/StatementKey.h"
#include "data/StudentMonthTransaction.h"

namespace {

// The turn every batch of the service holds: batches run one after the other.
constexpr qint64 BatchTurn = 0x5446343031313042;  // "TF40110B"

enum HttpStatus { Ok = 200, BadRequest = 400, Forbidden = 403, InternalError = 500 };

BatchAnswer Refuse(int status, const QString& description, const QString& caller,
                   int position = 0) {
    // The statements' values stay out of the log: only who called, and why.
    qWarning().noquote() << "refused" << RemoteWire::BatchOperation << "from" << caller << "-"
                         << description;
    return {status, position > 0 ? RemoteWire::EncodeStatementError(status, description, position)
                                 : RemoteWire::EncodeError(status, description)};
}

// The SQL texts of an admitted call, or the refusal.
std::variant<QStringList, BatchAnswer> Admit(const RemoteWire::BatchArguments& arguments,
                                             const StatementKey& key, const QString& caller) {
    const QStringList expected =
        key.KeyFileLine2.isEmpty() ? QStringList{} : QStringList{key.KeyFileLine2};
    if (arguments.extra != expected)
        return Refuse(Forbidden, QStringLiteral("the call is not signed with this service's key"),
                      caller);
    QStringList sql;
    for (const QString& signedStatement : arguments.signedStatements) {
        const auto text = VerifiedStatement(key, signedStatement);
        if (!text)
            return Refuse(Forbidden,
                          QStringLiteral("statement %1 is not signed with this service's key")
                              .arg(sql.size() + 1),
                          caller, static_cast<int>(sql.size()) + 1);
        sql.append(*text);
    }
    return sql;
}

BatchAnswer RunAll(Gateway& db, const QStringList& sql) {
    db.BeginTurn(BatchTurn, StudentMonthTransaction::DefaultWait);
    for (qsizetype i = 0; i < sql.size(); ++i) {
        try {
            db.ExecuteStatement(sql.at(i));
        } catch (const DbError& error) {
            db.RollbackTransaction();
            const int position = static_cast<int>(i) + 1;
            const bool refused = dynamic_cast<const StatementRefused*>(&error) != nullptr;
            return {refused ? Forbidden : InternalError,
                    RemoteWire::EncodeStatementError(
                        error.Number(),
                        QStringLiteral("statement %1: %2").arg(position).arg(error.Description()),
                        position)};
        }
    }
    try {
        db.CommitTransaction();
    } catch (const DbError&) {
        db.RollbackTransaction();
        throw;
    }
    return {Ok, RemoteWire::EncodeFlag(true)};
}

}  // namespace

BatchAnswer RunBatch(const QByteArray& body, const StatementKey& key,
                     const std::function<Gateway&()>& database, const QString& caller) {
    const auto arguments = RemoteWire::DecodeBatchArguments(body);
    if (!arguments)
        return Refuse(BadRequest,
                      QStringLiteral("the body is not a JSON array of statements and texts"),
                      caller);
    auto admitted = Admit(*arguments, key, caller);
    if (auto* refusal = std::get_if<BatchAnswer>(&admitted)) return *refusal;
    try {
        return RunAll(database(), std::get<QStringList>(admitted));
    } catch (const DbError& error) {
        return {InternalError, RemoteWire::EncodeError(error.Number(), error.Description())};
    }
}

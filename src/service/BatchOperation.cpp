/*
 * Takes a request body to an HTTP answer in stages: decode, admit, run under a turn, encode.
 * Refusals travel as values, the BatchAnswer side of a variant, until RunBatch returns them, while
 * database errors travel as DbError exceptions until they are caught. A failing statement is
 * caught in RunInTurn, the one place that knows its position. Errors from the expectations, the
 * read-backs or the commit pass through RunAll, which rolls back, and RunBatch turns them into
 * answers without a position.
 */
#include "BatchOperation.h"

#include <QDebug>
#include <variant>

#include "BatchReads.h"
#include "Refusals.h"
#include "StudentMonthTransaction.h"
#include "data/DbError.h"
#include "data/Gateway.h"
#include "data/RemoteWire.h"
#include "data/StatementKey.h"

namespace {

// The turn a batch holds that names none: such batches run one after the other.
constexpr qint64 BatchTurn = 0x5446343031313042;  // "TF40110B"

// A call checked whole: the SQL texts of everything it carries.
struct AdmittedBatch {
    QStringList sql;
    qint64 turn = BatchTurn;
    QVector<ExpectedAnswer> expectations;
    QStringList readBacks;
};

BatchAnswer Refuse(int status, const QString& description, const QString& caller,
                   int position = 0) {
    // The statements' values stay out of the log: only who called, and why.
    qWarning().noquote() << "refused" << RemoteWire::BatchOperation << "from" << caller << "-"
                         << description;
    // Positions count from 1, so 0 marks a refusal about no particular statement and selects the
    // plain error body.
    return {status, position > 0 ? RemoteWire::EncodeStatementError(status, description, position)
                                 : RemoteWire::EncodeError(status, description)};
}

// The SQL texts of signed texts, or the refusal naming the first that is not signed.
std::variant<QStringList, BatchAnswer> Verified(const QStringList& signedTexts, const char* what,
                                                const StatementKey& key, const QString& caller,
                                                bool positionInError = false) {
    QStringList sql;
    for (const QString& signedText : signedTexts) {
        const auto text = VerifiedStatement(key, signedText);
        // The texts already accepted give the position: with two in sql, the one being checked is
        // number 3.
        const int position = static_cast<int>(sql.size()) + 1;
        if (!text)
            return Refuse(Forbidden,
                          QStringLiteral("%1 %2 is not signed with this service's key")
                              .arg(QLatin1String(what))
                              .arg(position),
                          caller, positionInError ? position : 0);
        sql.append(*text);
    }
    return sql;
}

// The admitted call, or the refusal.
std::variant<AdmittedBatch, BatchAnswer> Admit(const RemoteWire::BatchArguments& arguments,
                                               const StatementKey& key, const QString& caller) {
    // With KeyFileLine2 empty the call must carry no extra argument at all; one that does is
    // refused.
    const QStringList expected =
        key.KeyFileLine2.isEmpty() ? QStringList{} : QStringList{key.KeyFileLine2};
    if (arguments.extra != expected)
        return Refuse(Forbidden, QStringLiteral("the call is not signed with this service's key"),
                      caller);
    AdmittedBatch batch;
    bool numbered = true;
    // An empty turn keeps BatchTurn and leaves numbered true; text that does not fit a qint64,
    // overflow included, clears it.
    if (!arguments.turn.isEmpty()) batch.turn = arguments.turn.toLongLong(&numbered);
    if (!numbered) return Refuse(BadRequest, QStringLiteral("the turn is not a number"), caller);
    QStringList queries;
    for (const RemoteWire::Expectation& expectation : arguments.expectations)
        queries.append(expectation.signedQuery);
    // All three lists are verified before a result is looked at, and Verified logs its own
    // refusal. One call can therefore log up to three lines, while the answer carries the first
    // refusal in the order of the loop below.
    auto statements = Verified(arguments.signedStatements, "statement", key, caller, true);
    auto expectations = Verified(queries, "expectation", key, caller);
    auto readBacks = Verified(arguments.signedReadBacks, "read-back", key, caller);
    for (auto* refused :
         {std::get_if<BatchAnswer>(&statements), std::get_if<BatchAnswer>(&expectations),
          std::get_if<BatchAnswer>(&readBacks)})
        if (refused) return *refused;
    batch.sql = std::get<QStringList>(statements);
    batch.readBacks = std::get<QStringList>(readBacks);
    const QStringList& expectedSql = std::get<QStringList>(expectations);
    // Verified keeps order and length, so index i pairs each text with the rows of the expectation
    // it came from.
    for (qsizetype i = 0; i < expectedSql.size(); ++i)
        batch.expectations.append({expectedSql.at(i), arguments.expectations.at(i).rows});
    return batch;
}

// In the batch's transaction: expectations unmet, nothing runs and the conflict names them.
BatchAnswer RunInTurn(Gateway& db, const AdmittedBatch& batch) {
    const QList<int> unmet = UnmetExpectations(db, batch.expectations);
    if (!unmet.isEmpty()) {
        db.RollbackTransaction();
        return {Conflict, RemoteWire::EncodeConflict(unmet)};
    }
    const QStringList& sql = batch.sql;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        try {
            db.ExecuteStatement(sql.at(i));
        } catch (const DbError& error) {
            // The error ends here as a returned answer, so RunAll's handler does not see it and
            // the rollback has to be done on the spot.
            db.RollbackTransaction();
            const int position = static_cast<int>(i) + 1;
            return {StatusOf(error),
                    RemoteWire::EncodeStatementError(
                        error.Number(),
                        QStringLiteral("statement %1: %2").arg(position).arg(error.Description()),
                        position)};
        }
    }
    // Read before the commit, so the answers show the batch's own writes, and a read-back that
    // throws undoes those writes through RunAll.
    const QVector<RemoteWire::Answer> answers = ReadBack(db, batch.readBacks);
    db.CommitTransaction();
    return {Ok, RemoteWire::EncodeBatchAnswer(answers)};
}

BatchAnswer RunAll(Gateway& db, const AdmittedBatch& batch) {
    // Stands outside the try: when the turn cannot be begun, the error goes to RunBatch without a
    // rollback here.
    db.BeginTurn(batch.turn, StudentMonthTransaction::DefaultWait);
    try {
        return RunInTurn(db, batch);
    } catch (const DbError&) {
        db.RollbackTransaction();
        throw;
    }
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
        // database() is called inside the try, so a DbError raised while getting the gateway
        // becomes an answer too.
        return RunAll(database(), std::get<AdmittedBatch>(admitted));
    } catch (const DbError& error) {
        // An expectation or read-back the service does not run is refused as a statement is.
        return {StatusOf(error), RemoteWire::EncodeError(error.Number(), error.Description())};
    }
}

#pragma once

#include <QByteArray>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

#include "DbError.h"

// The JSON bodies the program and the remote service exchange, UTF-8 throughout. A call is a
// POST to <address>/<program id>/<operation> whose body is the array of its arguments in
// order. A query answers {"fields": [...], "rows": [[...], ...]} with every value a text or
// null; a statement answers {"result": true|false}; a failure answers
// {"error": {"number": n, "description": "..."}} with an HTTP error status.
//
// The batch operation runs a list of statements in one transaction: its body is an array whose
// first element is the array of signed statements, followed by the extra argument when the key
// file has one. It answers {"result": true} when every statement ran; a failing statement
// rolls all back and its error carries "statement": its 1-based position.
//
// A batch that depends on what the program read puts an object in the first element instead:
//   {"statements": [...], "turn": "<decimal>", "expect": [{"query": "...", "rows": [[...]]}],
//    "then": [...]}
// "turn" (optional) is the turn the transaction holds, the one the program's own transactions
// hold for the same work (StudentMonthTransaction::Turn); without it all such batches share one.
// Each expectation is a signed query with the rows the program saw; the service runs them in
// its transaction, holding the turn, before the first statement. When any answers otherwise
// nothing runs and the answer is 409 with {"error": {"number": 409, "description": "...",
// "expectations": [positions from 1]}}. "then" (optional) holds signed queries answered after
// the statements, in the same transaction: {"result": true, "answers": [<result set>, ...]}.
namespace RemoteWire {

inline const QString ProgramId = QStringLiteral("QMV_v04.clsQMV_v04");
inline const QString QueryOperation = QStringLiteral("Qry_Data");
inline const QString ExecuteOperation = QStringLiteral("proc_data");
inline const QString BatchOperation = QStringLiteral("proc_batch");
inline constexpr const char* ContentType = "application/json; charset=utf-8";

// A call that never got an answer (no connection, broken transfer, bad address).
inline constexpr qint32 TransportErrorNumber = -1;

QByteArray EncodeArguments(const QStringList& arguments);
// Nothing when the body is not an array of texts.
std::optional<QStringList> DecodeArguments(const QByteArray& body);

using Rows = QVector<QVector<QVariant>>;  // texts and nulls

struct Answer {
    QStringList fieldNames;
    Rows rows;
};

// A read a batch depends on: a signed query and the rows the program saw.
struct Expectation {
    QString signedQuery;
    Rows rows;
    bool operator==(const Expectation&) const = default;
};

struct BatchArguments {
    QStringList signedStatements;
    QStringList extra;  // what follows the statements: the key file's line 2, if any
    QString turn;       // the turn number in decimal; empty: the service's one batch turn
    QVector<Expectation> expectations;  // checked before the first statement
    QStringList signedReadBacks;        // queries answered after the statements
};
QByteArray EncodeBatchArguments(const BatchArguments& arguments);
// Nothing when the body is not an array of texts after an array of texts.
std::optional<BatchArguments> DecodeBatchArguments(const QByteArray& body);

// The answer of a batch that ran: the answers of its read-backs, in order.
QByteArray EncodeBatchAnswer(const QVector<Answer>& readBacks);
// Raises a DbError when the body is neither that nor a flag that says the batch ran.
QVector<Answer> DecodeBatchAnswer(const QByteArray& body);

// The conflict of a batch whose expectations at these positions (from 1) were not met.
inline constexpr int ConflictStatus = 409;
QByteArray EncodeConflict(const QList<int>& positions);
// The positions a conflict names; empty when the body names none.
QList<int> DecodeConflict(const QByteArray& body);

// A database value on the wire: its text (numbers in plain decimal), or null.
QVariant WireValue(const QVariant& value);
QByteArray EncodeResultSet(const QStringList& fieldNames, const QVector<QVector<QVariant>>& rows);
// Raises a DbError when the body is not a result set.
Answer DecodeResultSet(const QByteArray& body);

QByteArray EncodeFlag(bool ran);
// Raises a DbError when the body is not a flag.
bool DecodeFlag(const QByteArray& body);

QByteArray EncodeError(qint32 number, const QString& description);
// The error of the statement at `position` (from 1) of a batch.
QByteArray EncodeStatementError(qint32 number, const QString& description, int position);
// The error an answer with a failure status carries; one naming the status when its body
// holds none.
DbError DecodeError(const QByteArray& body, int httpStatus);

}  // namespace RemoteWire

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
namespace RemoteWire {

inline const QString ProgramId = QStringLiteral("QMV_v04.clsQMV_v04");
inline const QString QueryOperation = QStringLiteral("Qry_Data");
inline const QString ExecuteOperation = QStringLiteral("proc_data");
inline constexpr const char* ContentType = "application/json; charset=utf-8";

// A call that never got an answer (no connection, broken transfer, bad address).
inline constexpr qint32 TransportErrorNumber = -1;

QByteArray EncodeArguments(const QStringList& arguments);
// Nothing when the body is not an array of texts.
std::optional<QStringList> DecodeArguments(const QByteArray& body);

// A database value on the wire: its text (numbers in plain decimal), or null.
QVariant WireValue(const QVariant& value);
QByteArray EncodeResultSet(const QStringList& fieldNames, const QVector<QVector<QVariant>>& rows);
struct Answer {
    QStringList fieldNames;
    QVector<QVector<QVariant>> rows;  // texts and nulls
};
// Raises a DbError when the body is not a result set.
Answer DecodeResultSet(const QByteArray& body);

QByteArray EncodeFlag(bool ran);
// Raises a DbError when the body is not a flag.
bool DecodeFlag(const QByteArray& body);

QByteArray EncodeError(qint32 number, const QString& description);
// The error an answer with a failure status carries; one naming the status when its body
// holds none.
DbError DecodeError(const QByteArray& body, int httpStatus);

}  // namespace RemoteWire

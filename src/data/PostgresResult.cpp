/*
 * Turns libpq results, read as text, into Qt values. The constructor maps each column's type OID
 * once to a kind and a matching null; Value() then converts cells by that kind alone. A result
 * without rows stores no columns, so its row count, column count and field names come out empty.
 * Error() reads the message and SQLSTATE from the same result, which stays valid until the
 * destructor frees it.
 */
#include "PostgresResult.h"

#include <libpq-fe.h>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cstdlib>

namespace {

// The type OIDs QtSql's driver reads as something other than text.
constexpr Oid BoolOid = 16;
constexpr Oid ByteaOid = 17;
constexpr Oid Int8Oid = 20;
constexpr Oid Int2Oid = 21;
constexpr Oid Int4Oid = 23;
constexpr Oid RegprocOid = 24;
constexpr Oid XidOid = 28;
constexpr Oid CidOid = 29;
constexpr Oid Float4Oid = 700;
constexpr Oid Float8Oid = 701;
constexpr Oid DateOid = 1082;
constexpr Oid TimeOid = 1083;
constexpr Oid TimestampOid = 1114;
constexpr Oid TimestamptzOid = 1184;
constexpr Oid TimetzOid = 1266;
constexpr Oid NumericOid = 1700;

// A variant that is null yet still carries its type, so a reader can tell a null number from a
// null text.
template <typename T>
QVariant NullOf() {
    return QVariant(QMetaType::fromType<T>());
}

// The driver reads a time stamp with a zone of whole hours ("+08") by completing its offset.
QDateTime DateTimeOf(const char* text, int length) {
    // Also turns "infinity" (8 characters) and "-infinity" (9) into an invalid value, and keeps
    // the index below in range.
    if (length < 10) return QDateTime();
    QString value = QString::fromLatin1(text, length);
    // In "2024-05-01 12:30:00+08" the third character from the end is the sign, so the offset
    // becomes "+08:00"; in "+05:30" it is a colon and the text stays as it is.
    const QChar sign = value.at(value.size() - 3);
    if (sign == u'-' || sign == u'+') value += QLatin1String(":00");
    return QDateTime::fromString(value, Qt::ISODate).toLocalTime();
}

// libpq allocates the decoded bytes, so they are copied before being freed; the length comes from
// libpq because the data may hold zero bytes.
QByteArray BytesOf(const char* text) {
    size_t length = 0;
    unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
    QByteArray value(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(length));
    PQfreemem(bytes);
    return value;
}

}  // namespace

PostgresResult::PostgresResult(pg_result* result) : result_(result) {
    if (!HasRows()) return;
    const int count = PQnfields(result_);
    columns_.reserve(count);
    for (int i = 0; i < count; ++i) columns_.append(ColumnOf(PQftype(result_, i)));
}

PostgresResult::~PostgresResult() {
    PQclear(result_);
}

PostgresResult::Column PostgresResult::ColumnOf(unsigned int type) {
    switch (type) {
        case BoolOid:
            return {Kind::Bool, NullOf<bool>()};
        case Int8Oid:
            return {Kind::LongLong, NullOf<qlonglong>()};
        case Int2Oid:
        case Int4Oid:
        case RegprocOid:
        case XidOid:
        case CidOid:
            return {Kind::Int, NullOf<int>()};
        case Float4Oid:
        case Float8Oid:
            return {Kind::Double, NullOf<double>()};
        case NumericOid:
            // Shares the null type of Double but keeps its own kind, because Value() treats a
            // failed conversion differently.
            return {Kind::Numeric, NullOf<double>()};
        case DateOid:
            return {Kind::Date, NullOf<QDate>()};
        case TimeOid:
        case TimetzOid:
            return {Kind::Time, NullOf<QTime>()};
        case TimestampOid:
        case TimestamptzOid:
            return {Kind::DateTime, NullOf<QDateTime>()};
        case ByteaOid:
            return {Kind::Bytes, NullOf<QByteArray>()};
        default:
            return {Kind::Text, NullOf<QString>()};
    }
}

bool PostgresResult::Succeeded() const {
    return HasRows() || (result_ && PQresultStatus(result_) == PGRES_COMMAND_OK);
}

// PQresultStatus() accepts a null result and reports a fatal error. In single-row mode each row
// arrives as its own PGRES_SINGLE_TUPLE result, followed by a PGRES_TUPLES_OK result with no rows.
bool PostgresResult::HasRows() const {
    const ExecStatusType status = PQresultStatus(result_);
    return result_ && (status == PGRES_TUPLES_OK || status == PGRES_SINGLE_TUPLE);
}

int PostgresResult::RowCount() const {
    return HasRows() ? PQntuples(result_) : 0;
}

QStringList PostgresResult::FieldNames() const {
    QStringList names;
    names.reserve(columns_.size());
    for (int i = 0; i < columns_.size(); ++i) names.append(QString::fromUtf8(PQfname(result_, i)));
    return names;
}

QVariant PostgresResult::Value(int row, int column) const {
    const Column& c = columns_.at(column);
    // Must come before reading the text: libpq returns an empty string for a null, just as for an
    // empty value.
    if (PQgetisnull(result_, row, column)) return c.null;
    const char* text = PQgetvalue(result_, row, column);
    const int length = PQgetlength(result_, row, column);
    switch (c.kind) {
        case Kind::Bool:
            return QVariant(text[0] == 't');
        case Kind::Int:
            return QVariant(std::atoi(text));
        case Kind::LongLong: {
            // Wraps the text without copying, which is enough as the result outlives this call.
            // The sign picks the variant's type: "-5" gives a qlonglong, "5" a qulonglong.
            const QByteArray digits = QByteArray::fromRawData(text, length);
            return text[0] == '-' ? QVariant(digits.toLongLong()) : QVariant(digits.toULongLong());
        }
        case Kind::Double:
            // PostgreSQL spells infinities as words, so they are matched before the text is parsed
            // as a number.
            if (qstricmp(text, "Infinity") == 0) return QVariant(qInf());
            if (qstricmp(text, "-Infinity") == 0) return QVariant(-qInf());
            return QVariant(QString::fromLatin1(text, length).toDouble());
        case Kind::Numeric: {
            bool converted = false;
            const double value = QString::fromLatin1(text, length).toDouble(&converted);
            // A text that does not parse gives an invalid variant, not the typed null of the
            // column.
            return converted ? QVariant(value) : QVariant();
        }
        case Kind::Date:
            return QVariant(
                length == 0 ? QDate()
                            : QDate::fromString(QString::fromLatin1(text, length), Qt::ISODate));
        case Kind::Time:
            return QVariant(
                length == 0 ? QTime()
                            : QTime::fromString(QString::fromLatin1(text, length), Qt::ISODate));
        case Kind::DateTime:
            return QVariant(DateTimeOf(text, length));
        case Kind::Bytes:
            return QVariant(BytesOf(text));
        case Kind::Text:
            break;
    }
    return QVariant(QString::fromUtf8(text, length));
}

// With a result, the SQLSTATE is appended to the text, as in "...(42P01)", and is also the native
// code that PreparedStatementStale() compares. Without one, the fallback stands alone and the code
// is empty.
QSqlError PostgresResult::Error(const char* fallback) const {
    const char* message = result_ ? PQresultErrorMessage(result_) : "";
    if (!message || !*message) message = fallback;
    const char* state = result_ ? PQresultErrorField(result_, PG_DIAG_SQLSTATE) : nullptr;
    QString text = QString::fromUtf8(message);
    QString code;
    if (result_) {
        code = QString::fromLatin1(state);
        text += QStringLiteral("(%1)").arg(code);
    }
    return QSqlError(QStringLiteral("QPSQL: Unable to create query"), text,
                     QSqlError::StatementError, code);
}

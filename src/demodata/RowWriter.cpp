/*
 * Turns rows of values into SQL literals and gathers them until a full statement's worth is there.
 * Add then writes by itself; the caller's last Flush sends the remainder.
 */
#include "RowWriter.h"

#include <stdexcept>

#include "data/Gateway.h"
#include "data/Queries.h"

namespace {

QString LiteralOf(const QVariant& value) {
    if (value.typeId() == QMetaType::QString) return u'\'' + QuoteDoubled(value.toString()) + u'\'';
    if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
        return QString::number(value.toLongLong());
    // A double or an invalid QVariant ends here too, so a row cannot hold an SQL null that way.
    throw std::logic_error("RowWriter holds only texts and whole numbers");
}

}  // namespace

RowWriter::RowWriter(Gateway& db, const QString& table, const QStringList& columns)
    : db_(db),
      head_(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(u',') +
            QStringLiteral(") VALUES ")) {}

void RowWriter::Add(const QVariantList& values) {
    QStringList texts;
    for (const QVariant& value : values) texts.append(LiteralOf(value));
    pending_.append(u'(' + texts.join(u',') + u')');
    ++count_;
    // The 200th row triggers the write, so at most 199 rows wait between calls.
    if (pending_.size() >= RowsPerStatement) Flush();
}

void RowWriter::Flush() {
    // Without rows the head alone would not be a valid statement.
    if (pending_.isEmpty()) return;
    db_.ExecuteStatement(head_ + pending_.join(u','));
    pending_.clear();
}

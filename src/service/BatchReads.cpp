/*
 * Runs a batch's queries one after another on the caller's gateway and puts each result into wire
 * form, the form in which expectations are compared and read-backs encoded.
 */
#include "BatchReads.h"

#include "data/Gateway.h"

namespace {

RemoteWire::Answer Answer(Gateway& db, const QString& sql) {
    QString statement = sql;
    db.OpenResultSet(statement);
    const auto result = db.ResultSet();
    RemoteWire::Answer answer{result->FieldNames(), result->Rows()};
    db.ReleaseDataObjects();
    for (QVector<QVariant>& row : answer.rows)
        for (QVariant& value : row) value = RemoteWire::WireValue(value);
    return answer;
}

}  // namespace

QList<int> UnmetExpectations(Gateway& db, const QVector<ExpectedAnswer>& expectations) {
    QList<int> unmet;
    // Whole row lists are compared, so the same rows in another order, or one row more, also count
    // as unmet.
    for (qsizetype i = 0; i < expectations.size(); ++i)
        if (Answer(db, expectations.at(i).sql).rows != expectations.at(i).rows)
            unmet.append(static_cast<int>(i) + 1);
    return unmet;
}

QVector<RemoteWire::Answer> ReadBack(Gateway& db, const QStringList& queries) {
    QVector<RemoteWire::Answer> answers;
    for (const QString& sql : queries) answers.append(Answer(db, sql));
    return answers;
}

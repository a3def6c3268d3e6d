#include "StudentMonthSnapshot.h"

#include "data/Gateway.h"
#include "data/RemoteWire.h"

namespace {

QString Where(const QString& branch, const StudentMonth& key) {
    return QStringLiteral(" WHERE ") + StudentMonthCondition(branch, key);
}

StudentMonthSnapshot::Rows Read(Gateway& db, const QString& query) {
    QString sql = query;
    db.OpenResultSet(sql);
    StudentMonthSnapshot::Rows rows = db.ResultSet()->Rows();
    db.ReleaseDataObjects();
    return rows;
}

// Every value as the remote service sends it, whichever way it was read.
StudentMonthSnapshot::Rows AsSent(StudentMonthSnapshot::Rows rows) {
    for (QVector<QVariant>& row : rows)
        for (QVariant& value : row) value = RemoteWire::WireValue(value);
    return rows;
}

}  // namespace

StudentMonthParts StudentMonthSnapshot::DifferencesFrom(const StudentMonthSnapshot& other) const {
    if (key != other.key)
        return StudentMonthPart::Lines | StudentMonthPart::Summary | StudentMonthPart::Payments;
    StudentMonthParts parts;
    if (lines != other.lines) parts |= StudentMonthPart::Lines;
    if (summary != other.summary) parts |= StudentMonthPart::Summary;
    if (payments != other.payments) parts |= StudentMonthPart::Payments;
    return parts;
}

QString StudentMonthLinesQuery(const QString& branch, const StudentMonth& key) {
    return QStringLiteral(
               "SELECT DATA_SEQ,FEE_KIND,FEE_WAY,FEE_AMT,DISC_AMT,ADJ_AMT,REMK,REMK2,ENTRY_ID,"
               "ENTRY_DATE,ENTRY_TIME,MODIFY_ID,MODIFY_DATE,MODIFY_TIME FROM TFT08") +
           Where(branch, key) + QStringLiteral(" ORDER BY DATA_SEQ");
}

// TFM05 has no key: the rows are ordered by every column, so equal months answer alike.
QString StudentMonthSummaryQuery(const QString& branch, const StudentMonth& key) {
    return QStringLiteral(
               "SELECT FEE_WAY,MODIFY_ID,COLL_AMT,PAY_AMT,MONTH_COLL_AMT,MONTH_PAY_AMT,ACCT_EMP,"
               "ENTRY_ID,ENTRY_DATE,ENTRY_TIME,MODIFY_DATE,MODIFY_TIME FROM TFM05") +
           Where(branch, key) + QStringLiteral(" ORDER BY 1,2,3,4,5,6,7,8,9,10,11,12");
}

QString StudentMonthPaymentsQuery(const QString& branch, const StudentMonth& key) {
    return QStringLiteral("SELECT FEE_WAY,SUM(PAY_AMT) FROM TFT09") + Where(branch, key) +
           QStringLiteral(" GROUP BY FEE_WAY ORDER BY FEE_WAY");
}

QStringList StudentMonthQueries(const QString& branch, const StudentMonth& key) {
    return {StudentMonthLinesQuery(branch, key), StudentMonthSummaryQuery(branch, key),
            StudentMonthPaymentsQuery(branch, key)};
}

StudentMonthSnapshot ReadStudentMonth(Gateway& db, const QString& branch, const StudentMonth& key) {
    QVector<StudentMonthSnapshot::Rows> answers;
    for (const QString& query : StudentMonthQueries(branch, key)) answers.append(Read(db, query));
    return SnapshotOf(key, answers);
}

StudentMonthSnapshot SnapshotOf(const StudentMonth& key,
                                const QVector<StudentMonthSnapshot::Rows>& answers) {
    return {key, AsSent(answers.value(0)), AsSent(answers.value(1)), AsSent(answers.value(2))};
}

StudentMonthParts PartsReadBy(const QStringList& queries, const QString& branch,
                              const StudentMonth& key) {
    const QStringList own = StudentMonthQueries(branch, key);
    const StudentMonthPart parts[] = {StudentMonthPart::Lines, StudentMonthPart::Summary,
                                      StudentMonthPart::Payments};
    StudentMonthParts read;
    for (int i = 0; i < own.size(); ++i)
        if (queries.contains(own.at(i))) read |= parts[i];
    return read;
}

/*
 * Reads a student month as three lists of rows, brings their values to the remote service's form,
 * and compares two such snapshots part by part. The order lines, summary, payments ties the code
 * together: StudentMonthQueries sets it, and SnapshotOf and PartsReadBy pick answers and parts by
 * position. A change of that order has to be made in all three.
 */
#include "StudentMonthSnapshot.h"

#include "data/Gateway.h"
#include "data/RemoteWire.h"

namespace {

// One of the month's queries: its select list and table, the month's rows, what follows.
SqlStatement MonthQuery(QStringView selectFrom, const QString& branch, const StudentMonth& key,
                        QStringView rest) {
    SqlStatement sql;
    sql << selectFrom << u" WHERE " << StudentMonthCondition(branch, key) << rest;
    return sql;
}

// The rows are taken into a local value before the gateway releases its data objects, so the
// result set is not touched after that call.
StudentMonthSnapshot::Rows Read(Gateway& db, const SqlStatement& query) {
    db.OpenResultSet(query);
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
    // Without this check two empty months of different students would compare equal.
    if (key != other.key)
        return StudentMonthPart::Lines | StudentMonthPart::Summary | StudentMonthPart::Payments;
    StudentMonthParts parts;
    // Rows are compared in sequence, value by value, so the comparison relies on the ORDER BY of
    // each query: the same rows in another order would count as a change.
    if (lines != other.lines) parts |= StudentMonthPart::Lines;
    if (summary != other.summary) parts |= StudentMonthPart::Summary;
    if (payments != other.payments) parts |= StudentMonthPart::Payments;
    return parts;
}

SqlStatement StudentMonthLinesQuery(const QString& branch, const StudentMonth& key) {
    // Adding a column here widens what counts as a change to the lines, since DifferencesFrom
    // compares all the columns selected.
    return MonthQuery(
        u"SELECT DATA_SEQ,FEE_KIND,FEE_WAY,FEE_AMT,DISC_AMT,ADJ_AMT,REMK,REMK2,ENTRY_ID,"
        u"ENTRY_DATE,ENTRY_TIME,MODIFY_ID,MODIFY_DATE,MODIFY_TIME FROM TFT08",
        branch, key, u" ORDER BY DATA_SEQ");
}

// TFM05 has no key: the rows are ordered by every column, so equal months answer alike.
SqlStatement StudentMonthSummaryQuery(const QString& branch, const StudentMonth& key) {
    return MonthQuery(
        u"SELECT FEE_WAY,MODIFY_ID,COLL_AMT,PAY_AMT,MONTH_COLL_AMT,MONTH_PAY_AMT,ACCT_EMP,"
        u"ENTRY_ID,ENTRY_DATE,ENTRY_TIME,MODIFY_DATE,MODIFY_TIME FROM TFM05",
        branch, key, u" ORDER BY 1,2,3,4,5,6,7,8,9,10,11,12");
}

SqlStatement StudentMonthPaymentsQuery(const QString& branch, const StudentMonth& key) {
    // Grouping leaves no row for a way without payments, so a first payment shows up as an added
    // row and not as a changed sum.
    return MonthQuery(u"SELECT FEE_WAY,SUM(PAY_AMT) FROM TFT09", branch, key,
                      u" GROUP BY FEE_WAY ORDER BY FEE_WAY");
}

SqlStatements StudentMonthQueries(const QString& branch, const StudentMonth& key) {
    return {StudentMonthLinesQuery(branch, key), StudentMonthSummaryQuery(branch, key),
            StudentMonthPaymentsQuery(branch, key)};
}

StudentMonthSnapshot ReadStudentMonth(Gateway& db, const QString& branch, const StudentMonth& key) {
    QVector<StudentMonthSnapshot::Rows> answers;
    for (const SqlStatement& query : StudentMonthQueries(branch, key))
        answers.append(Read(db, query));
    return SnapshotOf(key, answers);
}

StudentMonthSnapshot SnapshotOf(const StudentMonth& key,
                                const QVector<StudentMonthSnapshot::Rows>& answers) {
    // value() answers an empty list for a missing position, so fewer than three answers give empty
    // parts and no failed access.
    return {key, AsSent(answers.value(0)), AsSent(answers.value(1)), AsSent(answers.value(2))};
}

StudentMonthParts PartsReadBy(const QStringList& queries, const QString& branch,
                              const StudentMonth& key) {
    // The month's own queries are built again and looked up by their whole text, so a query that
    // differs in a single character is not recognised. Given the summary and payments texts, in
    // whatever order or repeated, the result is Summary and Payments, 0x2 | 0x4 = 0x6.
    const QStringList own = Texts(StudentMonthQueries(branch, key));
    const StudentMonthPart parts[] = {StudentMonthPart::Lines, StudentMonthPart::Summary,
                                      StudentMonthPart::Payments};
    StudentMonthParts read;
    for (int i = 0; i < own.size(); ++i)
        if (queries.contains(own.at(i))) read |= parts[i];
    return read;
}

/*
 * Compares the writes recorded in a WriteLedger with what the database holds and counts the
 * differences. CheckWrites passes one WriteCheck through the steps: each student month's saves are
 * linked into a chain and the stored lines held against its last save, two queries compare the
 * tables with one another, and payments are matched in both directions. The database is only read,
 * with SELECT statements.
 */
#include "WriteCheck.h"

#include <QHash>
#include <QSet>

#include "ClerkScreen.h"
#include "WriteLedger.h"
#include "data/Gateway.h"
#include "data/Queries.h"

namespace {

using Rows = QVector<QVector<QVariant>>;

constexpr int Examples = 8;

Rows Read(Gateway& db, QString sql) {
    db.OpenResultSet(sql);
    // The rows are taken into a local before ReleaseDataObjects gives up the result set.
    Rows rows = db.ResultSet()->Rows();
    db.ReleaseDataObjects();
    return rows;
}

long Count(Gateway& db, const QString& sql) {
    return Read(db, sql).value(0).value(0).toLongLong();
}

void Note(WriteCheck& check, const QString& fault) {
    // Only the texts are capped; the callers' counters go on past the eighth fault.
    if (check.examples.size() < Examples) check.examples.append(fault);
}

QString Quoted(const QString& value) {
    return u'\'' + QuoteDoubled(value) + u'\'';
}

// The saves of one month in the order they were stored, each on top of the one before;
// the number of saves that are not on that one chain (two on top of the same shown month, or
// on top of a month nobody stored) is what was lost.
QStringList Chain(const QList<WriteLedger::Save>& saves, long& lost) {
    // Links each shown remark to the one stored over it; of two saves on the same shown remark,
    // the later replaces the earlier.
    QHash<QString, QString> next;
    QSet<QString> written;
    for (const WriteLedger::Save& save : saves) {
        next.insert(save.shownRemark, save.remark);
        written.insert(save.remark);
    }
    QStringList roots;
    for (auto it = next.cbegin(); it != next.cend(); ++it)
        if (!written.contains(it.key())) roots.append(it.key());
    QStringList chain;
    // The walk needs exactly one root, a shown remark that none of these saves wrote. A→B, B→C
    // gives the chain B, C with nothing lost; A→B, A→C gives only C, one lost; A→B, X→C has two
    // roots, so the chain stays empty and both are lost. The size limit ends the walk if remarks
    // run in a circle.
    if (roots.size() == 1)
        for (QString at = roots.first(); next.contains(at) && chain.size() < saves.size();)
            chain.append(at = next.value(at));
    lost = saves.size() - chain.size();
    return chain;
}

// Whether the month's stored lines are exactly the 30 lines the save of `remark` typed.
bool HoldsSave(const Rows& lines, const QString& remark, const QStringList& feeKinds) {
    // The number after the remark's last '-' is the serial from which AmountOf works out the
    // expected amounts again, so the ledger need not keep them.
    const int serial = remark.section(u'-', -1).toInt();
    if (lines.size() != feeKinds.size()) return false;
    for (int row = 1; row <= lines.size(); ++row) {
        const QVector<QVariant>& line = lines.at(row - 1);
        const int amount = ClerkScreen::AmountOf(serial, row);
        if (line.at(0).toInt() != row || line.at(1).toString() != feeKinds.at(row - 1) ||
            line.at(2).toString() != ClerkScreen::WayOfRow(row) ||
            line.at(3).toDouble() != amount || line.at(4).toDouble() != -ClerkScreen::Discount ||
            line.at(5).toDouble() != amount - ClerkScreen::Discount ||
            line.at(6).toString() != remark)
            return false;
    }
    return true;
}

void CheckSaves(Gateway& db, const WriteLedger& ledger, const QStringList& feeKinds,
                WriteCheck& check) {
    for (auto it = ledger.Saves().cbegin(); it != ledger.Saves().cend(); ++it) {
        ++check.monthsSaved;
        long lost = 0;
        const QStringList chain = Chain(it.value(), lost);
        if (lost > 0) {
            QStringList steps;
            for (const auto& save : it.value())
                steps.append(save.shownRemark + QStringLiteral(" → ") + save.remark);
            Note(check, QStringLiteral("%1: %2 saves lost of %3")
                            .arg(it.key())
                            .arg(lost)
                            .arg(steps.join(QStringLiteral(", "))));
        }
        check.savesLost += lost;
        // Takes apart what WriteLedger::KeyOf joined, in its order: branch, class, month, student.
        const QStringList key = it.key().split(u'|');
        const Rows lines = Read(
            db,
            QStringLiteral("SELECT DATA_SEQ, FEE_KIND, FEE_WAY, FEE_AMT, DISC_AMT, ADJ_AMT, "
                           "REMK FROM TFT08 WHERE BRANCH=%1 AND CLASS_NO=%2 AND FEE_YM=%3 "
                           "AND STUD_NO=%4 ORDER BY DATA_SEQ")
                .arg(Quoted(key.at(0)), Quoted(key.at(1)), Quoted(key.at(2)), Quoted(key.at(3))));
        // The empty chain is tested first because last() needs an element; such a month is counted
        // here as well as in savesLost.
        if (chain.isEmpty() || !HoldsSave(lines, chain.last(), feeKinds)) {
            ++check.monthsNotAsSaved;
            Note(check, QStringLiteral("%1: not as its last save %2 wrote it")
                            .arg(it.key(), chain.value(chain.size() - 1)));
        }
    }
}

// Used as a column list in SQL and split at comma and space by JoinedOn, so the separator must
// stay exact. CheckPayments also needs these five columns in the order of the ledger's payment
// key.
const QString WayKey = QStringLiteral("BRANCH, CLASS_NO, FEE_YM, STUD_NO, FEE_WAY");
QString JoinedOn(const char* a, const char* b) {
    QStringList terms;
    for (const QString& column : WayKey.split(QStringLiteral(", ")))
        terms.append(
            QStringLiteral("%1.%3 = %2.%3").arg(QLatin1String(a), QLatin1String(b), column));
    return terms.join(QStringLiteral(" AND "));
}

void CheckPayments(Gateway& db, const WriteLedger& ledger, const QString& clerkPrefix,
                   WriteCheck& check) {
    QHash<QString, WriteLedger::Paid> stored;
    const Rows rows = Read(db, QStringLiteral("SELECT %1, COUNT(*), SUM(PAY_AMT) FROM TFT09 "
                                              "WHERE ENTRY_ID LIKE %2 GROUP BY %1")
                                   .arg(WayKey, Quoted(clerkPrefix + u'%')));
    for (const QVector<QVariant>& row : rows) {
        QStringList key;
        for (int n = 0; n < 5; ++n) key.append(row.at(n).toString());
        stored.insert(key.join(u'|'), {row.at(5).toLongLong(), row.at(6).toDouble()});
    }
    // Ways from both sides are joined, so payments told but not stored and stored but not told are
    // both found; value() gives count 0 and amount 0 for the absent side.
    QSet<QString> ways(ledger.Payments().keyBegin(), ledger.Payments().keyEnd());
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) ways.insert(it.key());
    check.waysPosted = ledger.Payments().size();
    for (const QString& way : ways) {
        const WriteLedger::Paid told = ledger.Payments().value(way);
        const WriteLedger::Paid held = stored.value(way);
        // Count and amount must both agree; 3 told and 1 stored add 2 to paymentsLost.
        if (told.count == held.count && told.amount == held.amount) continue;
        // As many payments with other amounts count as one lost.
        check.paymentsLost += std::max<long>(1, std::abs(told.count - held.count));
        Note(check, QStringLiteral("%1: %2 payments told, %3 stored")
                        .arg(way)
                        .arg(told.count)
                        .arg(held.count));
    }
}

}  // namespace

// Each fee way's lines, ordinary and "Z3" apart, beside its TFM05 rows of the same kind.
long WaysNotSummed(Gateway& db) {
    // The full join keeps ways found in only one table, where the other sum is NULL. The row count
    // catches what sums hide: lines of 100 beside two TFM05 rows of 60 and 40 agree in amount, but
    // N is 2.
    return Count(
        db,
        QStringLiteral(
            "SELECT COUNT(*) FROM (SELECT %1, CASE WHEN FEE_KIND = 'Z3' THEN 1 ELSE 0 END AS Z, "
            "SUM(ADJ_AMT) AS AMT FROM TFT08 GROUP BY %1, CASE WHEN FEE_KIND = 'Z3' THEN 1 "
            "ELSE 0 END) L FULL OUTER JOIN (SELECT %1, CASE WHEN MODIFY_ID = 'Z3' THEN 1 "
            "ELSE 0 END AS Z, SUM(COLL_AMT) AS AMT, COUNT(*) AS N FROM TFM05 GROUP BY %1, "
            "CASE WHEN MODIFY_ID = 'Z3' THEN 1 ELSE 0 END) S ON %2 AND L.Z = S.Z "
            "WHERE L.AMT IS NULL OR S.AMT IS NULL OR L.AMT <> S.AMT OR S.N <> 1")
            .arg(WayKey, JoinedOn("L", "S")));
}

long WaysNotPaid(Gateway& db) {
    // MODIFY_ID needs its own NULL test, since NULL <> 'Z3' is not true in SQL. COALESCE lets a
    // way without payments match a NULL or zero PAY_AMT.
    return Count(db, QStringLiteral("SELECT COUNT(*) FROM TFM05 S LEFT JOIN (SELECT %1, "
                                    "SUM(PAY_AMT) AS AMT FROM TFT09 GROUP BY %1) P ON %2 "
                                    "WHERE (S.MODIFY_ID IS NULL OR S.MODIFY_ID <> 'Z3') "
                                    "AND COALESCE(S.PAY_AMT, 0) <> COALESCE(P.AMT, 0)")
                         .arg(WayKey, JoinedOn("S", "P")));
}

WriteCheck CheckWrites(Gateway& db, const WriteLedger& ledger, const QString& clerkPrefix,
                       const QStringList& feeKinds) {
    WriteCheck check;
    CheckSaves(db, ledger, feeKinds, check);
    // These two cover the whole tables, whoever entered the rows, and add no examples.
    check.waysNotSummed = WaysNotSummed(db);
    check.waysNotPaid = WaysNotPaid(db);
    CheckPayments(db, ledger, clerkPrefix, check);
    return check;
}

/*
 * Makes the throwaway PostgreSQL database the clerks work on, and removes it again. The
 * constructor has BenchDatabase build the tables, reads the branches back from TFM02, adds the fee
 * kinds to TFC05 and then creates the role the services connect as. The role's name carries the
 * process id, so that two benchmarks running on one server do not share it.
 */
#include "ScaleOutDatabase.h"

#include <QCoreApplication>
#include <QDate>
#include <QRegularExpression>

#include "DemoSchema.h"
#include "FeeLineTable.h"
#include "data/DbError.h"
#include "data/DirectGateway.h"

namespace {

// A branch of the demo's size, a dozen classes of a few groups, a year of history.
const DemoScale BranchScale{4, 12};

}  // namespace

ScaleOutDatabase::ScaleOutDatabase(const QString& adminText, int branches)
    : adminText_(adminText),
      role_(QStringLiteral("tf_scaleout_%1").arg(QCoreApplication::applicationPid())),
      bench_(std::make_unique<BenchDatabase>(adminText, BenchShape{BranchScale, branches})) {
    Gateway& db = bench_->Db();
    QString sql = QStringLiteral("SELECT DISTINCT BRANCH FROM TFM02 ORDER BY BRANCH");
    db.OpenResultSet(sql);
    for (const auto& row : db.ResultSet()->Rows()) branches_.append(row.at(0).toString());
    db.ReleaseDataObjects();
    for (int n = 1; n <= FeeLineTable::MaxFeeLines; ++n) {
        // For n = 7 this is P07, and its fee way is 1 + 7 % 3 = 2, so the fee kinds spread evenly
        // over the ways 1 to 3.
        feeKinds_.append(QStringLiteral("P%1").arg(n, 2, 10, QLatin1Char('0')));
        db.ExecuteStatement(QStringLiteral("INSERT INTO TFC05 (BRANCH, FEE_KIND, FEE_KIND_DESC, "
                                           "FEE_WAY, FEE_AMT) SELECT DISTINCT BRANCH, '%1', "
                                           "'費用', '%2', 1200 FROM TFM02")
                                .arg(feeKinds_.last())
                                .arg(1 + n % 3));
    }
    CreateServiceRole(db, role_);
    serviceText_ = QString(bench_->ConnectionText())
                       .replace(QRegularExpression(QStringLiteral("User ID=[^;]*"),
                                                   QRegularExpression::CaseInsensitiveOption),
                                QStringLiteral("User ID=") + role_);
}

ScaleOutDatabase::~ScaleOutDatabase() {
    // The database goes first, with the role's rights in it.
    bench_.reset();
    // PostgreSQL refuses to drop a role that still has rights on something, and an error must not
    // leave a destructor.
    try {
        DirectGateway(adminText_, QString())
            .ExecuteStatement(QStringLiteral("DROP ROLE IF EXISTS ") + role_);
    } catch (const DbError&) {
        // A role left behind goes with the throwaway cluster.
    }
}

// A payment month 202412 becomes 20241201, then 20250101, and is returned as 202501.
QString ScaleOutDatabase::SaveMonth() const {
    return QDate::fromString(PaymentMonth() + QStringLiteral("01"), QStringLiteral("yyyyMMdd"))
        .addMonths(1)
        .toString(QStringLiteral("yyyyMM"));
}

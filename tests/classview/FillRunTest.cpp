#include <gtest/gtest.h>

#include "ClassFixture.h"
#include "ClassMonth.h"
#include "FillPlan.h"
#include "FillRun.h"
#include "data/DirectGateway.h"
#include "data/Queries.h"

namespace {

const QString P = ClassFixture::Previous;

class FillRunTest : public testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        TF_REQUIRE_DATABASE(f.Database());
        f.Seed();
        // S1 and S2 had lines last month; S3 had none; S4 has a payment this month.
        f.Stored(P, "S1", "0001", "A1", "1", "3000", "-500", "R1");
        f.Stored(P, "S1", "0002", "B2", "2", "1200");
        f.Stored(P, "S1", "0003", "Z1", "1", "0");
        f.Stored(P, "S2", "0001", "C3", "3", "800");
        f.Stored(P, "S4", "0001", "A1", "1", "3000");
        f.Payment("C1", ClassFixture::Month, "S4", "1", "0001", "100");
    }

    QList<StudentFill> Preview() {
        const QList<StudentRow> rows = ReadClassMonth(f.Db(), "01", "C1", ClassFixture::Month);
        return PlanClass(f.Db(), "01", "C1", ClassFixture::Month, rows, FillSource{});
    }
    QList<FillResult> Run(const QList<StudentFill>& plan, const FillRun::Progress& progress = {}) {
        return FillRun(f.Db(), "01", "clerk", &ClassFixture::Now)
            .Run("C1", ClassFixture::Month, FillSource{}, plan, progress);
    }
    static QStringList Outcomes(const QList<FillResult>& results) {
        QStringList outcomes;
        for (const FillResult& r : results)
            outcomes.append(r.studNo + u'|' + QString::number(r.outcome) + u'|' +
                            (r.outcome == FillResult::NotWritten ? QString() : r.reason));
        return outcomes;
    }

    ClassFixture f{GetParam()};
};

// Each student month is stored as the fee screen's save stores it: lines in the fee screen's
// order numbered from 1, the user and clock stamped, the summary rows per way rebuilt.
TEST_P(FillRunTest, CopiesTheClassMonthAndNamesWhoIsSkipped) {
    const QList<FillResult> results = Run(Preview());

    EXPECT_EQ(Outcomes(results),
              (QStringList{"S1|0|", "S2|0|", "S3|1|上月沒有費用", "S4|1|已有入帳資料"}));
    EXPECT_EQ(f.Lines("S1"), (QStringList{"0001|A1|1|3000|-500|2500||R1|clerk|20081215|090807",
                                          "0002|B2|2|1200|0|1200|||clerk|20081215|090807"}));
    EXPECT_EQ(f.Summary("S1"), (QStringList{"1|2500|0|2500|0|clerk", "2|1200|0|1200|0|clerk"}));
    EXPECT_EQ(f.Lines("S2"), QStringList{"0001|C3|3|800|0|800|||clerk|20081215|090807"});
    EXPECT_EQ(f.Summary("S2"), QStringList{"3|800|0|800|0|clerk"});
    EXPECT_TRUE(f.Lines("S3").isEmpty());
    EXPECT_TRUE(f.Lines("S4").isEmpty());
}

// A payment posted for a student after the copy, then the copy run again: nobody is written
// twice, and the student with the payment is named for it.
TEST_P(FillRunTest, RunAgainSkipsThoseDone) {
    Run(Preview());
    f.Payment("C1", ClassFixture::Month, "S1", "1", "0001", "2500");
    const QList<FillResult> again = Run(Preview());
    EXPECT_EQ(Outcomes(again), (QStringList{"S1|1|本月已有費用", "S2|1|本月已有費用",
                                            "S3|1|上月沒有費用", "S4|1|已有入帳資料"}));
    EXPECT_EQ(f.Lines("S1").size(), 2);
}

// Another clerk writes between the preview and the writing (the month itself, or the month it
// is copied from): the student is not written, and he is named.
TEST_P(FillRunTest, AMonthChangedAfterThePreviewIsSkippedAndNamed) {
    const QList<StudentFill> plan = Preview();
    f.Stored(ClassFixture::Month, "S1", "0001", "C3", "3", "999");  // typed in the fee screen
    f.Database().Exec(
        "UPDATE TFT08 SET FEE_AMT=900, ADJ_AMT=900 WHERE STUD_NO='S2' AND "
        "FEE_YM='200811'");  // last month corrected
    const QList<FillResult> results = Run(plan);
    EXPECT_EQ(Outcomes(results).mid(0, 2), (QStringList{"S1|1|預覽後資料已被變更，請重新預覽",
                                                        "S2|1|預覽後資料已被變更，請重新預覽"}));
    ASSERT_EQ(f.Lines("S1").size(), 1);
    EXPECT_EQ(f.Lines("S1").first().section(u'|', 0, 5), QStringLiteral("0001|C3|3|999|0|999"));
    EXPECT_TRUE(f.Lines("S2").isEmpty());
}

// A student's write the database refuses part-way (its summary rows) stops the run there: the
// one before stays written, his month has nothing half-written, the rest are named.
TEST_P(FillRunTest, AFailureStopsAtThatStudent) {
    f.Stored(P, "S3", "0001", "B2", "2", "700");
    const QList<StudentFill> plan = Preview();
    if (GetParam().name.contains(u"postgres"))
        f.Database().ExecAll(
            {"CREATE FUNCTION refuse_s2() RETURNS trigger AS $$ BEGIN IF NEW.STUD_NO='S2' THEN "
             "RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql",
             "CREATE TRIGGER refuse BEFORE INSERT ON TFM05 FOR EACH ROW EXECUTE FUNCTION "
             "refuse_s2()"});
    else
        f.Database().Exec(
            "CREATE TRIGGER refuse BEFORE INSERT ON TFM05 WHEN NEW.STUD_NO='S2' "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const QList<FillResult> results = Run(plan);
    EXPECT_EQ(Outcomes(results), (QStringList{"S1|0|", "S2|2|", "S3|2|", "S4|1|已有入帳資料"}));
    EXPECT_TRUE(results.at(1).reason.contains(u"refused")) << results.at(1).reason.toStdString();
    EXPECT_EQ(results.at(2).reason, QStringLiteral("未執行：前一位學生寫入失敗"));
    EXPECT_EQ(f.Lines("S1").size(), 2);
    EXPECT_TRUE(f.Lines("S2").isEmpty());
    EXPECT_TRUE(f.Summary("S2").isEmpty());
    EXPECT_TRUE(f.Lines("S3").isEmpty());
    const QString report = FillReport(results);
    EXPECT_TRUE(report.contains(QStringLiteral("已寫入 1 位學生：S1 王小明")))
        << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("未寫入 2 位"))) << report.toStdString();
}

// Cancel stops after the current student; the rest are named.
TEST_P(FillRunTest, CancelStopsAfterTheCurrentStudent) {
    const QList<FillResult> results = Run(Preview(), [](int done) { return done < 1; });
    EXPECT_EQ(Outcomes(results),
              (QStringList{"S1|0|", "S2|2|", "S3|1|上月沒有費用", "S4|1|已有入帳資料"}));
    EXPECT_EQ(results.at(1).reason, QStringLiteral("未執行：已取消"));
    EXPECT_TRUE(f.Lines("S2").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Backends, FillRunTest,
                         testing::Values(Backend{QStringLiteral("sqlite")},
                                         Backend{QStringLiteral("postgres")},
                                         Backend{QStringLiteral("remote_sqlite"), true},
                                         Backend{QStringLiteral("remote_postgres"), true}),
                         BackendName);

// The database goes away after the first student: he stays written, nothing of the next one
// is, and both the rest and the one that failed are named.
class DatabaseGoneTest : public FillRunTest {};

TEST_P(DatabaseGoneTest, StudentsDoneStayDone) {
    const QList<StudentFill> plan = Preview();
    // Another session ends every connection of the program's (or the service's) to the database.
    DirectGateway other(
        GetParam().remote ? f.Database().ServiceText() : f.Database().ConnectionText(),
        f.Database().AppDir());
    const QList<FillResult> results = Run(plan, [&other](int done) {
        if (done == 1)
            QueryScalar(other,
                        QStringLiteral("SELECT COUNT(pg_terminate_backend(pid)) FROM "
                                       "pg_stat_activity WHERE datname=current_database() "
                                       "AND usename=current_user AND pid<>pg_backend_pid()"));
        return true;
    });
    ASSERT_EQ(results.size(), 4);
    EXPECT_EQ(results.at(0).outcome, FillResult::Written);
    EXPECT_EQ(results.at(1).outcome, FillResult::NotWritten);
    EXPECT_FALSE(results.at(1).reason.isEmpty());
    auto count = [&other](const char* table, const char* student) {
        return QueryScalar(other,
                           QStringLiteral("SELECT COUNT(*) FROM %1 WHERE STUD_NO='%2' AND "
                                          "FEE_YM='200812'")
                               .arg(QString::fromLatin1(table), QString::fromLatin1(student)));
    };
    EXPECT_EQ(count("TFT08", "S1"), QStringLiteral("2"));
    EXPECT_EQ(count("TFM05", "S1"), QStringLiteral("2"));
    EXPECT_EQ(count("TFT08", "S2"), QStringLiteral("0"));
    EXPECT_EQ(count("TFM05", "S2"), QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(PostgreSQL, DatabaseGoneTest,
                         testing::Values(Backend{QStringLiteral("postgres")},
                                         Backend{QStringLiteral("remote_postgres"), true}),
                         BackendName);

}  // namespace

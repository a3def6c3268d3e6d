/*
 * Runs the notice batch with command options and judges it by its return value, the messages it
 * showed and the text of the PDF it wrote. The demo class test runs on both engines and compares
 * each page with figures read straight from the tables. The limit and refusal tests share a small
 * hand-made SQLite class, where the number of lines per student decides between a page, a named
 * omission and nothing at all. In each fixture the rows are written before StartUp, and the batch
 * runs after it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "DemoData.h"
#include "NoticeBatch.h"
#include "NoticeFixture.h"
#include "SuiteDatabase.h"
#include "data/Gateway.h"
#include "data/Queries.h"
#include "text/TextRoutines.h"

namespace {

// Years in the options count from 1911: 2026 - 1911 = 115, so December 2026 is 115/12 there and
// 202612 in the tables. A fixed date keeps the demo data and the expected month the same on every
// run.
const QDate Today(2026, 12, 22);  // fee month 115/12

std::vector<Backend> Engines() {
    return {{QStringLiteral("sqlite")}, {QStringLiteral("postgres")}};
}

// What the notice of one student must show, read from the tables themselves.
struct Expected {
    QString studNo;
    QString name;
    QStringList lines;  // "fee name … line total" pairs as texts
    double receivable = 0;
    double received = 0;
};

// Works from plain SQL instead of the batch's own reading, so a mistake there cannot repeat itself
// in the expectation. Takes the class key and month as the tables hold them, such as 114D01 and
// 202612. The order by student number matters, because the test compares page i with entry i.
QList<Expected> ExpectedNotices(Gateway& db, const QString& classKey, const QString& month) {
    QList<Expected> expected;
    QString students = QStringLiteral(
                           "SELECT DISTINCT A.STUD_NO, B.NAME_CHI FROM TFT08 A, TFM01 B WHERE "
                           "A.BRANCH='01' AND B.BRANCH='01' AND A.STUD_NO=B.STUD_NO AND "
                           "A.CLASS_NO='%1' AND A.FEE_YM='%2' ORDER BY A.STUD_NO")
                           .arg(classKey, month);
    db.OpenResultSet(students);
    for (auto rs = db.ResultSet(); !rs->Eof(); rs->MoveNext())
        expected.append({NzText(rs->Field(0)), NzText(rs->Field(1)), {}, 0, 0});
    // The students are collected and this result set released first, because the loop below opens
    // further ones on the same gateway.
    db.ReleaseDataObjects();
    for (Expected& student : expected) {
        QString lines = QStringLiteral(
                            "SELECT C.FEE_KIND_DESC, A.ADJ_AMT FROM TFT08 A, TFC05 C WHERE "
                            "A.BRANCH='01' AND C.BRANCH='01' AND A.FEE_KIND=C.FEE_KIND AND "
                            "A.CLASS_NO='%1' AND A.FEE_YM='%2' AND A.STUD_NO='%3'")
                            .arg(classKey, month, student.studNo);
        db.OpenResultSet(lines);
        for (auto rs = db.ResultSet(); !rs->Eof(); rs->MoveNext()) {
            const double total = TextValue(NzText(rs->Field(1)));
            // The bar is split again in the test, so a fee name must not contain one.
            student.lines.append(NzText(rs->Field(0)) + u'|' + FormatAmount(total));
            student.receivable += total;
        }
        db.ReleaseDataObjects();
        // A student month can have one row per FEE_WAY, so the payments are summed over the rows.
        student.received = TextValue(
            QueryScalar(db, QStringLiteral("SELECT SUM(PAY_AMT) FROM TFM05 WHERE BRANCH='01' AND "
                                           "CLASS_NO='%1' AND FEE_YM='%2' AND STUD_NO='%3'")
                                .arg(classKey, month, student.studNo)));
    }
    return expected;
}

class DemoClassNoticeTest : public testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        TF_REQUIRE_DATABASE(database.Database());
        WriteDemoData(database.Database().Db(), Today);
        ASSERT_TRUE(database.StartUp("TF40140"));
    }
    SuiteDatabase database{GetParam()};
    QTemporaryDir out;
};

// Every student of a demo class (named by its class number) with lines this month gets a page,
// in roster order, holding their number, name, every line with its total, and the totals
// received and still open.
TEST_P(DemoClassNoticeTest, PdfHoldsEveryStudentsNotice) {
    const QString path = out.filePath(QStringLiteral("notices.pdf"));
    ScriptedDialogs person;
    ASSERT_EQ(RunNoticeBatch(database.Run(), person,
                             {"--month", "115/12", "--class", "D01", "--pdf", path}, Today),
              NoticesWritten)
        << person.Texts().join(u'\n').toStdString();
    // The batch was given the class number D01 and month 115/12; the tables know the same class
    // and month as 114D01 and 202612.
    const QList<Expected> expected =
        ExpectedNotices(database.Database().Db(), QStringLiteral("114D01"), "202612");
    const QStringList pages = PdfPages(path);
    // Guards against a nearly empty class passing unnoticed. The equal sizes asserted next are
    // what allow one index to serve both lists.
    ASSERT_GT(expected.size(), 10);
    ASSERT_EQ(pages.size(), expected.size());
    bool anyReceived = false;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const QString& page = pages.at(i);
        const Expected& student = expected.at(i);
        SCOPED_TRACE(student.studNo.toStdString());
        EXPECT_TRUE(page.contains(QStringLiteral("學號：") + student.studNo));
        EXPECT_TRUE(page.contains(QStringLiteral("姓名：") + student.name));
        EXPECT_TRUE(page.contains(QStringLiteral("收費年月：115/12")));
        for (const QString& line : student.lines) {
            const QStringList parts = line.split(u'|');
            // The whitespace required on both sides of the total keeps 500 from being found in
            // 1,500 or 5000. Both parts are escaped because a fee name may hold characters with a
            // meaning in a pattern, such as brackets.
            const QRegularExpression shown(
                QRegularExpression::escape(parts[0]) + QStringLiteral("\\s.*\\s") +
                QRegularExpression::escape(parts[1]) + QStringLiteral("(\\s|$)"));
            EXPECT_TRUE(page.contains(shown)) << line.toStdString();
        }
        EXPECT_TRUE(
            page.contains(QStringLiteral("總計應收：%1 元").arg(FormatAmount(student.receivable))));
        EXPECT_TRUE(
            page.contains(QStringLiteral("合計已收：%1 元").arg(FormatAmount(student.received))));
        EXPECT_TRUE(page.contains(QStringLiteral("合計未收：%1 元")
                                      .arg(FormatAmount(student.receivable - student.received))));
        // If nobody in the class had paid, the received totals would only ever be checked against
        // zero.
        anyReceived |= student.received > 0;
    }
    EXPECT_TRUE(anyReceived) << "the class should show some payments";
}

INSTANTIATE_TEST_SUITE_P(Engines, DemoClassNoticeTest, testing::ValuesIn(Engines()), BackendName);

// A small class: students with 13, 12, no and 31 lines this month.
class NoticeLimitTest : public testing::Test {
  protected:
    void SetUp() override {
        TF_REQUIRE_DATABASE(database.Database());
        database.AllowDemoUser();
        database.Class("K1", "測試班", "115", "20260101", "");
        // The key is padded to two digits and the name is not: k = 7 gives K07 and 費用7.
        for (int k = 1; k <= 31; ++k)
            database.FeeKind(QStringLiteral("K%1").arg(k, 2, 10, QChar(u'0')),
                             QStringLiteral("費用%1").arg(k));
        // Twelve lines still fit a notice and thirteen are the first count too many. S3 is
        // enrolled but has no lines, and S4's 31 go past the point where the message stops giving
        // an exact count.
        const std::pair<const char*, int> students[] = {
            {"S1", 13}, {"S2", 12}, {"S3", 0}, {"S4", 31}};
        for (const auto& [number, lines] : students) {
            database.Student(number, QStringLiteral("學生") + number);
            database.Enrol("K1", number, "20260105");
            for (int k = 1; k <= lines; ++k)
                database.Line(
                    "K1", "202612", number, QStringLiteral("%1").arg(k, 4, 10, QChar(u'0')),
                    QStringLiteral("K%1").arg(k, 2, 10, QChar(u'0')), "2", "100", "0", "100");
        }
        ASSERT_TRUE(database.StartUp("TF40140"));
    }
    int Run(const QStringList& options) {
        return RunNoticeBatch(database.Run(), person, options, Today);
    }

    SuiteDatabase database{Backend{QStringLiteral("sqlite")}};
    ScriptedDialogs person;
    QTemporaryDir out;
    // Must stay below out, since members are initialized in declaration order and this one asks
    // out for its path.
    QString path = out.filePath(QStringLiteral("k1.pdf"));
};

// The batch still writes the students who fit: S2 gets the only page, with 12 lines of 100 making
// 1,200, while SomeLeftOut reports the others.
TEST_F(NoticeLimitTest, LongerMonthsAreNamedAndLeftOut) {
    EXPECT_EQ(Run({"--month", "115/12", "--class", "K1", "--pdf", path}), SomeLeftOut);
    const QStringList pages = PdfPages(path);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("學號：S2")));
    // The space after the number keeps 費用1 from being found in 費用10, 費用11 or 費用12.
    for (int k = 1; k <= 12; ++k)
        EXPECT_TRUE(pages[0].contains(QStringLiteral("費用%1 ").arg(k))) << k;
    EXPECT_TRUE(pages[0].contains(QStringLiteral("總計應收：1,200 元")));

    ASSERT_EQ(person.Messages().size(), 1);
    const QString message = person.Messages()[0].text;
    EXPECT_TRUE(message.contains(QStringLiteral("S1 學生S1（13 筆）")));
    EXPECT_TRUE(message.contains(QStringLiteral("S4 學生S4（30 筆以上）")));
    EXPECT_FALSE(message.contains(QStringLiteral("S2")));
    // S3 has nothing to print, which does not count as being left out.
    EXPECT_FALSE(message.contains(QStringLiteral("S3")));
}

// Gives the same result value as the run above that did write a page, so SomeLeftOut alone does
// not tell whether there is a file.
TEST_F(NoticeLimitTest, OnlyStudentLeftOutWritesNoFile) {
    EXPECT_EQ(Run({"--month", "115/12", "--class", "K1", "--student", "S1", "--pdf", path}),
              SomeLeftOut);
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_EQ(person.Messages().size(), 1);
    EXPECT_TRUE(person.Messages()[0].text.contains(QStringLiteral("S1 學生S1（13 筆）")));
}

// The options use a placeholder because the table is built before any test has its temporary
// directory.
struct RefusalCase {
    const char* name;
    QStringList options;  // "PDF" stands for the output file
    QString message;      // a part of the message
    QString title = QStringLiteral("檢查");
};

// NoticeLimitTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class NoticeRefusalTest : public NoticeLimitTest,
                          public testing::WithParamInterface<RefusalCase> {};

TEST_P(NoticeRefusalTest, RefusedWithAMessageAndNoFile) {
    QStringList options = GetParam().options;
    // The match is case-sensitive, so the option --pdf itself stays as it is. The unwritable case
    // has no placeholder and keeps its own path.
    options.replaceInStrings(QStringLiteral("PDF"), path);
    EXPECT_EQ(Run(options), NoticesRefused);
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_EQ(person.Messages().size(), 1);
    EXPECT_TRUE(person.Messages()[0].text.contains(GetParam().message))
        << person.Messages()[0].text.toStdString();
    // The title is 檢查 unless a case names another, as bad_month does with 注意.
    EXPECT_EQ(person.Messages()[0].title, GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoticeRefusalTest,
    testing::Values(
        RefusalCase{"no_class", {"--month", "115/12", "--pdf", "PDF"}, "用法"},
        RefusalCase{"value_missing", {"--month", "115/12", "--class", "K1", "--pdf"}, "用法"},
        RefusalCase{"option_twice",
                    {"--month", "115/12", "--class", "K1", "--month", "115/11", "--pdf", "PDF"},
                    "用法"},
        RefusalCase{"unknown_option",
                    {"--month", "115/12", "--class", "K1", "--x", "1", "--pdf", "PDF"},
                    "用法"},
        RefusalCase{"bad_month",
                    {"--month", "115/13", "--class", "K1", "--pdf", "PDF"},
                    "收費年月 格式錯誤",
                    "注意"},
        RefusalCase{
            "unknown_class", {"--month", "115/12", "--class", "K9", "--pdf", "PDF"}, "沒有班級 K9"},
        RefusalCase{"no_lines",
                    {"--month", "115/12", "--class", "K1", "--student", "S3", "--pdf", "PDF"},
                    "沒有可列印"},
        RefusalCase{
            "month_before_class", {"--month", "115/11", "--class", "K1", "--pdf", "PDF"}, "沒有"},
        RefusalCase{"unwritable",
                    {"--month", "115/12", "--class", "K1", "--student", "S2", "--pdf",
                     "/no/such/dir/x.pdf"},
                    "無法寫入檔案"}),
    [](const auto& info) { return std::string(info.param.name); });

// Options without --pdf are a batch run to refuse, never a window that ignores them and waits
// for a person who is not there.
TEST(NoticeBatchForm, AnyOptionAfterTheFourWordsAsksForIt) {
    const QStringList words = {"demo", "x", "01", "y"};
    EXPECT_FALSE(IsNoticeBatch(words));
    EXPECT_TRUE(IsNoticeBatch(words + QStringList{"--month", "115/12", "--class", "K1"}));
    EXPECT_TRUE(IsNoticeBatch(words + QStringList{"--pdf", "x.pdf"}));
}

}  // namespace

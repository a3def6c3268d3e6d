/*
 * Checks that a gateway which prepares statements and binds their values can't be told from one
 * that sends the plain text, by running the same SQL through both against one database. The text
 * gateway's result is the yardstick: its answer, its failure or the rows it wrote is what the
 * prepared result must equal. Reads are turned into comparable rows of type, null mark and text,
 * and failures into optional error values, so that a mismatch prints readably. The two gateways
 * are separate connections, so one sees the other's writes only once they are committed. Cases
 * that lean on a single engine sit in fixtures of their own, run on that backend alone.
 */
#include <gtest/gtest.h>

#include <QMetaType>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "TestDatabase.h"
#include "data/DbError.h"
#include "data/DirectGateway.h"
#include "data/Queries.h"
#include "text/TextRoutines.h"

namespace {

// Everything a reader of an answer can see, value types included.
struct Answer {
    // Column names in select order. Each row holds one entry per name, at the same index.
    QStringList fields;
    // The null mark is needed because a null text and an empty one both print as nothing: they
    // read "QString null " and "QString ".
    QList<QStringList> rows;  // per value: type, null mark, text

    // Lists compare in order, so the same rows in another order are a different answer. Queries
    // that can give several rows mostly carry an order by for that reason.
    bool operator==(const Answer&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints a failed comparison with it. One
// row of one column comes out as "FEE_KIND: [QString A1]".
std::ostream& operator<<(std::ostream& out, const Answer& answer) {
    out << answer.fields.join(u',').toStdString() << ':';
    for (const QStringList& row : answer.rows) out << " [" << row.join(u'|').toStdString() << ']';
    return out;
}

// Walks a whole result set into strings the answer owns, so two answers can be compared after both
// gateways have moved on to other statements. A plain QString converts to SqlStatement, which lets
// the tests pass either.
Answer Read(Gateway& db, const SqlStatement& sql) {
    db.OpenResultSet(sql);
    const auto rs = db.ResultSet();
    Answer answer{rs->FieldNames(), {}};
    // The loop starts on the row the set opens at. An empty result is at its end at once and still
    // gives its field names, with no rows.
    for (; !rs->Eof(); rs->MoveNext()) {
        QStringList row;
        for (int i = 0; i < answer.fields.size(); ++i) {
            const QVariant value = rs->Field(i);
            // The type name goes in with the text so that a number 1 and a text '1' differ
            // although both print as 1.
            row.append(QString::fromLatin1(value.metaType().name()) +
                       (value.isNull() ? QStringLiteral(" null ") : QStringLiteral(" ")) +
                       value.toString());
        }
        answer.rows.append(row);
    }
    // The fields have been copied to strings by now, so nothing in the answer depends on the
    // result set any more.
    db.ReleaseDataObjects();
    return answer;
}

// Turns a DbError into a value, copied so that it outlives the catch block, and gives nullopt when
// the callback ran through. Other exception types pass on and fail the test.
std::optional<DbError> Failure(const std::function<void()>& run) {
    try {
        run();
    } catch (const DbError& e) {
        return e;
    }
    return std::nullopt;
}

// Both ran, or both failed with the same number and description (its first line where
// `firstLine`: the rest may name the position in the text).
void ExpectSameFailure(const std::optional<DbError>& seen, const std::optional<DbError>& expected,
                       bool firstLine = false) {
    // A fatal assertion returns from this function only, not from the test. Callers that must stop
    // too wrap the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(seen.has_value(), expected.has_value());
    // After the assertion above both are set or both are empty, so testing one is enough before
    // dereferencing either.
    if (!expected) return;
    const auto shown = [&](const DbError& e) {
        const QString text = e.Description();
        // section() with 0, 0 keeps what stands before the first line break: "bad value\nLINE 1:
        // ..." becomes "bad value". A message of one line is kept whole.
        return (firstLine ? text.section(u'\n', 0, 0) : text).toStdString();
    };
    EXPECT_EQ(seen->Number(), expected->Number());
    EXPECT_EQ(shown(*seen), shown(*expected));
}

// The program's gateway, which prepares statements once and binds their literals, beside one
// that hands every text to the database as it is, on the same database.
class PreparedStatementsTest : public testing::TestWithParam<Backend> {
  protected:
    // Seeds three rows of TFC05, three of TFT08 and two of TFM02. Later tests count on these
    // numbers, so a row added here changes their expected counts. Letter case differs between the
    // tables on purpose of the joins: TFC05 has 'A1' and 'b2' where TFT08 has 'a1' and 'B2'.
    // Nulls, empty texts, doubled quotes and texts that look like parameters or comments ('?:--')
    // are there to trip up a rewriting of literals.
    void SetUp() override {
        TF_REQUIRE_DATABASE(database);
        database.ExecAll({
            "insert into TFC05 values ('01', 'A1', '學費', '1', '3000')",
            "insert into TFC05 values ('01', 'b2', 'O''Neil 的書', '2', '')",
            "insert into TFC05 values ('02', 'A1', '別校', '1', '1')",
            "insert into TFT08 (BRANCH, CLASS_NO, FEE_YM, STUD_NO, DATA_SEQ, FEE_KIND, FEE_WAY, "
            "FEE_AMT, DISC_AMT, ADJ_AMT, REMK, REMK2) values ('01', 'C1', '202512', 'S1', '0001', "
            "'a1', '1', 3000, 0, 3000, '', NULL)",
            "insert into TFT08 (BRANCH, CLASS_NO, FEE_YM, STUD_NO, DATA_SEQ, FEE_KIND, FEE_WAY, "
            "FEE_AMT, DISC_AMT, ADJ_AMT, REMK, REMK2) values ('01', 'C1', '202512', 'S1', '0002', "
            "'B2', '2', 1234.5, 0.25, 1234.25, '月''底', '50%_off')",
            "insert into TFT08 (BRANCH, CLASS_NO, FEE_YM, STUD_NO, DATA_SEQ, FEE_KIND, FEE_WAY, "
            "FEE_AMT, DISC_AMT, ADJ_AMT, REMK, REMK2) values ('01', 'C1', '202512', 'S2', '0001', "
            "'A1', '1', NULL, NULL, -12.75, '?:--', '')",
            "insert into TFM02 (BRANCH, CLASS_KEY, CLASS_NAME_CHI, CLASS_NO, CLASS_YEAR, ST_DATE, "
            "END_DATE, STATUS_CODE) values ('01', 'K1', '英文', 'C1', '114', '20250901', '', '1')",
            "insert into TFM02 (BRANCH, CLASS_KEY, CLASS_NAME_CHI, CLASS_NO, CLASS_YEAR, ST_DATE, "
            "END_DATE, STATUS_CODE) values ('01', 'K2', NULL, 'C2', '113', '20240901', '20251201', "
            "'2')",
        });
    }

    // Connects on the first call and returns the same gateway for the rest of the test, so
    // statements prepared early are still there for later calls. The assignment yields the pointer
    // itself, which is then dereferenced.
    DirectGateway& Prepared() { return prepared_ ? *prepared_ : *(prepared_ = Open(true)); }
    DirectGateway& AsText() { return asText_ ? *asText_ : *(asText_ = Open(false)); }

    // Both gateways get the same connection text and directory. The statement mode is the only
    // difference, so a differing result can be put down to it.
    std::unique_ptr<DirectGateway> Open(bool prepared) {
        return std::make_unique<DirectGateway>(
            database.ConnectionText(), database.AppDir(),
            prepared ? DirectGateway::Statements::Prepared : DirectGateway::Statements::AsText);
    }

    // Declared before the gateways and so destroyed after them: both connections are closed before
    // the test database goes.
    TestDatabase database{GetParam()};
    std::unique_ptr<DirectGateway> prepared_;
    std::unique_ptr<DirectGateway> asText_;
};

// Cases of one engine's own behaviour.
class PostgresPreparedStatementsTest : public PreparedStatementsTest {};  // PostgreSQL's own types
// GoogleTest instantiates by fixture class. An empty subclass keeps the seeded rows and both
// gateways but can be given a backend list of its own.
class SqlitePreparedStatementsTest : public PreparedStatementsTest {};    // SQLite's file locks

// The queries cover joins, grouping, ODBC function escapes, like patterns with and without an
// escape character, numbers compared with quoted text, and literals in the select list. The first
// two differ only in STUD_NO, 'S1' and then 'S2': were the first values kept, the second query
// would answer with the rows of S1.
TEST_P(PreparedStatementsTest, QueriesAnswerAsTheirText) {
    // Statements that differ only in values follow one another, so that a statement prepared
    // for one text runs again with the values of the next.
    const QStringList queries = {
        "SELECT A.FEE_KIND,B.FEE_KIND_DESC,A.FEE_WAY,A.FEE_AMT,A.DISC_AMT,A.ADJ_AMT,A.REMK,"
        "A.REMK2 FROM TFT08 A,TFC05 B WHERE A.BRANCH='01' AND A.FEE_KIND=B.FEE_KIND AND "
        "B.BRANCH='01'  AND A.CLASS_NO = 'C1'  AND A.FEE_YM = '202512'  AND A.STUD_NO = 'S1'  "
        "ORDER BY A.FEE_WAY,A.FEE_KIND ",
        "SELECT A.FEE_KIND,B.FEE_KIND_DESC,A.FEE_WAY,A.FEE_AMT,A.DISC_AMT,A.ADJ_AMT,A.REMK,"
        "A.REMK2 FROM TFT08 A,TFC05 B WHERE A.BRANCH='01' AND A.FEE_KIND=B.FEE_KIND AND "
        "B.BRANCH='01'  AND A.CLASS_NO = 'C1'  AND A.FEE_YM = '202512'  AND A.STUD_NO = 'S2'  "
        "ORDER BY A.FEE_WAY,A.FEE_KIND ",
        "SELECT FEE_WAY,SUM(ADJ_AMT) FROM TFT08 WHERE BRANCH='01' AND STUD_NO='S1' GROUP BY "
        "FEE_WAY",
        "SELECT FEE_WAY,SUM(ADJ_AMT) FROM TFT08 WHERE BRANCH='01' AND STUD_NO='nobody' GROUP BY "
        "FEE_WAY",
        "select CLASS_KEY,CLASS_NAME_CHI from TFM02  where BRANCH= '01' AND "
        "{FN SUBSTRING(ST_DATE,1,6)}<='202512' AND (END_DATE = '' OR END_DATE = '0'  OR "
        "(({FN SUBSTRING(END_DATE,1,6)}>'202512' AND {FN SUBSTRING(END_DATE,7,2)}='01')  OR "
        "({FN SUBSTRING(END_DATE,1,6)}>='202512' AND {FN SUBSTRING(END_DATE,7,2)}<>'01')))  "
        "order by CLASS_YEAR DESC,CLASS_NO",
        "select CLASS_KEY,CLASS_NAME_CHI from TFM02  where BRANCH= '01' AND STATUS_CODE = '2'  "
        "order by CLASS_YEAR DESC,CLASS_NO",
        "select FEE_KIND, FEE_KIND_DESC from TFC05 where FEE_KIND_DESC like '%''%'",
        "select FEE_KIND, FEE_KIND_DESC from TFC05 where FEE_KIND like 'a%' order by BRANCH",
        "select FEE_KIND, FEE_KIND_DESC from TFC05 where FEE_KIND like 'B_' order by BRANCH",
        "select REMK2 from TFT08 where REMK2 like '50!%!_%' escape '!'",
        "select FEE_KIND, FEE_AMT from TFC05 where FEE_AMT = '' order by FEE_KIND",
        "select STUD_NO, DATA_SEQ from TFT08 where REMK = '' order by STUD_NO, DATA_SEQ",
        "select STUD_NO, DATA_SEQ from TFT08 where REMK = '?:--' or REMK = '月''底' order by 1, 2",
        "select DATA_SEQ from TFT08 where ADJ_AMT > '1000' order by DATA_SEQ",
        "select DATA_SEQ from TFT08 where ADJ_AMT < '0' order by DATA_SEQ",
        "select 'fixed', '', FEE_KIND, (select count(*) from TFT08 where FEE_KIND = 'A1') from "
        "TFC05 where BRANCH = '02'",
        "select FEE_KIND from TFC05 where BRANCH = '01' union select FEE_KIND from TFT08 where "
        "STUD_NO = 'S2' order by 1",
        // Fee kinds compare without case: a bound value must too.
        "select BRANCH, FEE_KIND from TFC05 where FEE_KIND = 'a1' order by BRANCH",
        "select BRANCH, FEE_KIND from TFC05 where FEE_KIND in ('a1', 'B2') order by BRANCH, "
        "FEE_KIND",
    };
    for (const QString& sql : queries) {
        SCOPED_TRACE(sql.toStdString());
        const Answer expected = Read(AsText(), sql);
        // The statement may be new here or left from the query before, if only the values differ.
        EXPECT_EQ(Read(Prepared(), sql), expected);
        EXPECT_EQ(Read(Prepared(), sql), expected);  // once prepared
        // Never committed, so the transaction is rolled back at the end of each pass and the next
        // query starts outside one.
        TransactionGuard save(Prepared());
        EXPECT_EQ(Read(Prepared(), sql), expected);  // in a save's transaction
    }
}

// The same row is written twice, as 'T' through the text gateway and as 'P' through the prepared
// one. Both are read back through the text gateway, so a difference can only come from the
// writing.
TEST_P(PreparedStatementsTest, ChangesWriteWhatTheirTextWrites) {
    // The remark's placeholder has no quotes around it because SqlLiteral supplies them. All three
    // arguments go into a single arg() call, which replaces them in one pass: a percent sign
    // inside a remark is not searched for further placeholders.
    const auto insert = [](const char* seq, const QString& remark, const QString& amount) {
        return QStringLiteral(
                   "insert into TFT08 (BRANCH, CLASS_NO, FEE_YM, STUD_NO, DATA_SEQ, FEE_KIND, "
                   "FEE_WAY, FEE_AMT, DISC_AMT, ADJ_AMT, REMK, REMK2) values ('01', 'W', "
                   "'202601', 'S', '%1', 'A1', '1', %2, 0, %2, %3, '')")
            .arg(QLatin1String(seq), amount, SqlLiteral(remark));
    };
    const QStringList remarks = {"", "O'Neil", "  收費  ", "50%_", "{fn x}"};
    // The amounts run 0, 10.5, 21, 31.5 and 42, so whole numbers and fractions take turns on the
    // same insert, next to remarks that are empty, quoted, padded with blanks or shaped like an
    // escape.
    for (int i = 0; i < remarks.size(); ++i) {
        AsText().ExecuteStatement(insert("T", remarks[i], PlainNumber(10.5 * i)));
        Prepared().ExecuteStatement(insert("P", remarks[i], PlainNumber(10.5 * i)));
        const QString read = QStringLiteral(
            "select FEE_AMT, ADJ_AMT, REMK, REMK2 from TFT08 where CLASS_NO = 'W' and "
            "DATA_SEQ = '%1'");
        // DATA_SEQ is left out of the select list, since it is the one column in which the two
        // rows are meant to differ.
        EXPECT_EQ(Read(AsText(), read.arg(u'P')), Read(AsText(), read.arg(u'T'))) << i;
        // Both rows go again before the next pass, which inserts under the same 'P' and 'T'. The
        // deletes also run through the gateway that did the insert.
        Prepared().ExecuteStatement(
            QStringLiteral("delete from TFT08 where CLASS_NO = 'W' and DATA_SEQ = 'P'"));
        AsText().ExecuteStatement(
            QStringLiteral("delete from TFT08 where CLASS_NO = 'W' and DATA_SEQ = 'T'"));
    }
    // Only the three seeded rows are left, so each delete found its row.
    EXPECT_EQ(QueryScalar(AsText(), QStringLiteral("select count(*) from TFT08")),
              QStringLiteral("3"));
}

// The list has an unknown column, an unknown table, a duplicate key, a null where none is allowed
// and a text for a number. Where an engine accepts one of them, SQLite the last for instance, the
// comparison asks that both gateways accept it.
TEST_P(PreparedStatementsTest, FailuresAreThoseOfTheText) {
    const QStringList failing = {
        "select NO_SUCH_COLUMN from TFC05 where BRANCH = '01'",
        "select FEE_KIND from NO_SUCH_TABLE where BRANCH = '01'",
        "insert into TFC05 values ('01', 'A1', 'again', '1', '1')",
        "insert into TFT08 (BRANCH, CLASS_NO, FEE_YM, STUD_NO, DATA_SEQ) values ('01', NULL, "
        "'202512', 'S9', '0001')",
        "update TFT08 set FEE_AMT = 'lots' where BRANCH = '01'",
    };
    for (const QString& sql : failing) {
        SCOPED_TRACE(sql.toStdString());
        // The second pass meets whatever the first failure left behind in the prepared gateway,
        // which must not change the error.
        for (int again = 0; again < 2; ++again) {
            const auto expected = Failure([&] { AsText().ExecuteStatement(sql); });
            const auto seen = Failure([&] { Prepared().ExecuteStatement(sql); });
            // A failed statement is not run again as its text: its message may name where in
            // the prepared statement it failed rather than where in the text.
            ASSERT_NO_FATAL_FAILURE(ExpectSameFailure(seen, expected, true));
        }
    }
    // The connection must still answer after the failures, and the refused inserts must have left
    // no row in branch '01'.
    EXPECT_EQ(Read(Prepared(), QStringLiteral("select FEE_KIND from TFC05 where BRANCH = '01' "
                                              "order by FEE_KIND")),
              Read(AsText(), QStringLiteral("select FEE_KIND from TFC05 where BRANCH = '01' "
                                            "order by FEE_KIND")));
}

TEST_P(PreparedStatementsTest, ASaveRolledBackLeavesNothing) {
    const QString insert = QStringLiteral("insert into TFC05 values ('03', 'Z%1', 'x', '1', '1')");
    // The third insert repeats the key Z2 and throws, and the guard then goes out of scope without
    // a commit. The second round inserts Z1 again without an error, which it could not do had the
    // first round's row stayed.
    for (int round = 0; round < 2; ++round) {
        TransactionGuard guard(Prepared());
        Prepared().ExecuteStatement(insert.arg(1));
        Prepared().ExecuteStatement(insert.arg(2));
        EXPECT_THROW(Prepared().ExecuteStatement(insert.arg(2)), DbError);
    }
    // Counted over the other connection, which sees committed rows only.
    EXPECT_EQ(QueryScalar(AsText(), QStringLiteral("select count(*) from TFC05 where BRANCH = "
                                                   "'03'")),
              QStringLiteral("0"));
    {
        // The same insert, after two rollbacks, now in a save that commits: exactly one row
        // arrives.
        TransactionGuard guard(Prepared());
        Prepared().ExecuteStatement(insert.arg(1));
        guard.Commit();
    }
    EXPECT_EQ(QueryScalar(AsText(), QStringLiteral("select count(*) from TFC05 where BRANCH = "
                                                   "'03'")),
              QStringLiteral("1"));
}

// A typed literal cannot become a value; on PostgreSQL the failed attempt to prepare it would
// abort the save around it.
// A failed statement is not run again as its text: it may have waited its whole time limit.
TEST_P(PostgresPreparedStatementsTest, AFailedStatementRunsOnce) {
    // A sequence counts the runs because PostgreSQL does not take nextval back when a statement
    // fails. A count kept in a table would be rolled back with the error.
    database.Exec(QStringLiteral("create sequence TF_RUNS"));
    // The condition picks one seeded row, so a run draws one number and then fails on the division
    // by zero. A second attempt, as text, would draw another and leave last_value at 2.
    QString sql = QStringLiteral(
        "select nextval('TF_RUNS') / 0 from TFC05 where BRANCH = '01' and FEE_KIND = 'A1'");
    EXPECT_THROW(Prepared().OpenResultSet(sql), DbError);
    EXPECT_EQ(QueryScalar(AsText(), QStringLiteral("select last_value from TF_RUNS")),
              QStringLiteral("1"));
}

// With every value a parameter, a select-list subquery's too, the server plans the statement
// once for all values instead of planning it at every run.
TEST_P(PostgresPreparedStatementsTest, AStatementWithItsValuesBoundIsPlannedOnce) {
    // In its default mode PostgreSQL plans the first five runs of a prepared statement for their
    // values and considers a generic plan only after that. Fewer than six runs would therefore
    // leave generic_plans at 0.
    for (int run = 0; run < 8; ++run) {
        SqlStatement sql;
        sql << u"select A.FEE_KIND, (select max(ADJ_AMT) from TFT08 where BRANCH = "
            << SqlText{QStringLiteral("01")} << u" and STUD_NO = "
            << SqlText{run % 2 ? QStringLiteral("S1") : QStringLiteral("S2")}
            << u") from TFC05 A where A.BRANCH = " << SqlText{QStringLiteral("01")};
        Read(Prepared(), sql);
    }
    // The view lists the statements of the session that asks, so both questions go through the
    // prepared gateway. These questions contain the pattern they search for; the second condition
    // keeps them from counting themselves.
    const QString ours = QStringLiteral(
        " from pg_prepared_statements where statement like '%max(ADJ_AMT)%' and statement not "
        "like '%pg_prepared_statements%'");
    // One statement for eight runs with two different values: neither was written into the text.
    EXPECT_EQ(QueryScalar(Prepared(), QStringLiteral("select count(*)") + ours),
              QStringLiteral("1"));
    // Above zero means at least one run used the plan made without regard to the values.
    EXPECT_GT(
        TextValue(QueryScalar(Prepared(), QStringLiteral("select sum(generic_plans)") + ours)), 0);
}

// The engine's statements come from a module loaded with the first PostgreSQL connection; had it
// not loaded, every text would run through QtSql, which prepares nothing on the server.
TEST_P(PostgresPreparedStatementsTest, StatementsArePreparedOnTheServer) {
    // Any read would do. This one leaves its column name in the statement's text, by which the
    // next query finds it in the same session's list.
    Read(Prepared(), QStringLiteral("select FEE_KIND_DESC from TFC05 where BRANCH = '01'"));
    EXPECT_NE(QueryScalar(Prepared(), QStringLiteral("select count(*) from pg_prepared_statements "
                                                     "where statement like '%FEE_KIND_DESC%'")),
              QStringLiteral("0"));
}

// PostgreSQL refuses further statements in a transaction once one has failed, so the update and
// the commit succeed only if nothing failed on the way. The three seeded rows have FEE_YM
// '202512', which is below '202601', hence the count of 3.
TEST_P(PostgresPreparedStatementsTest, TypedLiteralsRunInASave) {
    TransactionGuard guard(Prepared());
    Prepared().ExecuteStatement(
        QStringLiteral("update TFT08 set REMK = 'x' where FEE_YM < text '202601'"));
    guard.Commit();
    EXPECT_EQ(QueryScalar(AsText(), QStringLiteral("select count(*) from TFT08 where REMK = 'x'")),
              QStringLiteral("3"));
}

// A statement built with its values answers and writes as its text, the values written in,
// answers and writes: texts compare as the literals would (trailing blanks, case, quotes,
// patterns), numbers are the integer or decimal their digits are.
TEST_P(PreparedStatementsTest, ValuesAnswerAndWriteAsTheirText) {
    // The branch occurs twice in the text, once inside the select list, and both places must
    // receive the same value.
    const auto kinds = [](const QString& branch, const QString& kind) {
        SqlStatement sql;
        sql << u"select FEE_KIND, FEE_KIND_DESC, (select count(*) from TFT08 where BRANCH = "
            << SqlText{branch} << u" and FEE_KIND = A.FEE_KIND) from TFC05 A where BRANCH = "
            << SqlText{branch} << u" and FEE_KIND like " << SqlText{kind} << u" order by 1";
        return sql;
    };
    // Against the seeded amounts 3000, 1234.25 and -12.75, a limit of -13 finds three rows, 0.5
    // two, and 1234.25 only one, because the comparison is strict. The last limit, 1 followed by
    // twenty zeros, finds none and is too large for a 64-bit integer.
    const auto amounts = [](double above) {
        SqlStatement sql;
        sql << u"select DATA_SEQ, ADJ_AMT from TFT08 where ADJ_AMT > " << SqlNumber{above}
            << u" order by 1, 2";
        return sql;
    };
    // The branches include one with a trailing blank, an empty one, and one with quotes and an
    // "or" in it. Bound or written in, that last text must stay a single value and match no
    // branch, rather than become part of the condition.
    for (const SqlStatement& sql :
         {kinds(QStringLiteral("01"), QStringLiteral("%")), kinds(QStringLiteral("01 "), "%"),
          kinds(QStringLiteral("01"), QStringLiteral("b2")),
          kinds(QStringLiteral("01"), QStringLiteral("B2")), kinds(QString(), QStringLiteral("%")),
          kinds(QStringLiteral("x' or '1'='1"), QStringLiteral("%")), amounts(-13),
          amounts(1234.25), amounts(0.5), amounts(100000000000000000000.0)}) {
        SCOPED_TRACE(sql.Text().toStdString());
        const Answer expected = Read(AsText(), sql.Text());
        // Rows alone are compared here, so a column name that differs does not fail the test.
        EXPECT_EQ(Read(Prepared(), sql).rows, expected.rows);
        EXPECT_EQ(Read(Prepared(), sql).rows, expected.rows);  // once prepared
    }

    // The '1' is part of the statement's own text while its neighbours are values, so literals and
    // values are mixed in one insert.
    const auto insert = [](const QString& kind, const QString& desc, double amount) {
        SqlStatement sql;
        sql << u"insert into TFC05 values (" << SqlText{QStringLiteral("07")} << u", "
            << SqlText{kind} << u", " << SqlText{desc} << u", '1', " << SqlNumber{amount} << u")";
        return sql;
    };
    // These hold a quote with a trailing blank, a null QString, and a question mark that must
    // arrive as text and not as a parameter. The amounts are a whole number, a negative fraction
    // and a positive one.
    const SqlStatements writes = {insert(QStringLiteral("P1"), QStringLiteral("O'Neil 收 "), 1200),
                                  insert(QStringLiteral("P2"), QString(), -0.5),
                                  insert(QStringLiteral("P3"), QStringLiteral("?"), 12.25)};
    {
        TransactionGuard guard(Prepared());
        EXPECT_TRUE(Prepared().ExecuteStatements(writes));
        guard.Commit();
    }
    const QString read = QStringLiteral("select * from TFC05 where BRANCH = '07' order by 2");
    // Taken before the delete: the rows are then written a second time from the plain texts, one
    // statement at a time, and must read the same.
    const Answer written = Read(AsText(), read);
    AsText().ExecuteStatement(QStringLiteral("delete from TFC05 where BRANCH = '07'"));
    for (const SqlStatement& write : writes) AsText().ExecuteStatement(write.Text());
    EXPECT_EQ(Read(AsText(), read), written);
}

// A failure inside a save cannot be handed back to the text: the transaction is lost by then.
// It is still the text's failure (its number and its message, the position in the text aside),
// whether the writes go one by one or all at once, and the save rolled back leaves nothing.
TEST_P(PreparedStatementsTest, FailuresInASaveAreThoseOfTheText) {
    // A valid insert ahead of the failing statement. It gives the rollback something to undo, and
    // branch '04' exists nowhere in the seeded rows, so one left over shows up in the count.
    const QString good = QStringLiteral("insert into TFC05 values ('04', 'G1', 'x', '1', '1')");
    const QStringList failing = {
        "insert into TFC05 values ('01', 'A1', 'again', '1', '1')",
        "update TFT08 set FEE_AMT = 'lots' where BRANCH = '01'",
        "insert into TFT08 (BRANCH, CLASS_NO, FEE_YM, STUD_NO, DATA_SEQ) values ('01', NULL, "
        "'202512', 'S9', '0001')",
        "insert into TFC05 values ('04', 'too long a kind', 'x', '1', '1')",
    };
    // The guard lives inside the callback, so the transaction has ended before the count is taken
    // on the same connection. That holds too when the writes go through: without a commit they are
    // undone, and the count is 0 either way.
    const auto inSave = [](DirectGateway& db, const std::function<void()>& writes) {
        const auto failure = Failure([&] {
            TransactionGuard guard(db);
            writes();
        });
        EXPECT_EQ(QueryScalar(db, QStringLiteral("select count(*) from TFC05 where BRANCH = "
                                                 "'04'")),
                  QStringLiteral("0"));
        return failure;
    };
    for (const QString& sql : failing) {
        SCOPED_TRACE(sql.toStdString());
        // The text gateway's save is rolled back before the prepared one starts, so the two never
        // hold a transaction at the same time.
        const auto expected = inSave(AsText(), [&] {
            AsText().ExecuteStatement(good);
            AsText().ExecuteStatement(sql);
        });
        for (int again = 0; again < 2; ++again) {
            const auto oneByOne = inSave(Prepared(), [&] {
                Prepared().ExecuteStatement(good);
                Prepared().ExecuteStatement(sql);
            });
            // The delete after the failing statement would empty the table. It must have no
            // lasting effect, whether the batch stops before it or, on an engine that accepts the
            // second statement, the rollback undoes it.
            const auto atOnce = inSave(Prepared(), [&] {
                Prepared().ExecuteStatements({good, sql, QStringLiteral("delete from TFC05")});
            });
            // Neither may fail: SQLite takes any text for a number, of any length.
            for (const auto& seen : {oneByOne, atOnce})
                ASSERT_NO_FATAL_FAILURE(ExpectSameFailure(seen, expected, true));
        }
    }
    // The three seeded rows are still there, so none of the deletes or inserts above was
    // committed.
    EXPECT_EQ(QueryScalar(AsText(), QStringLiteral("select count(*) from TFC05")),
              QStringLiteral("3"));
}

TEST_P(PreparedStatementsTest, WritesAtOnceWriteWhatTheirTextsWrite) {
    // The order matters: the update changes a row that an earlier statement of the same batch
    // inserts, and finds 'Q1' by 'q1' because kinds compare without case.
    const QStringList writes = {
        "delete from TFT08 where STUD_NO = 'S1'",
        "insert into TFC05 values ('05', 'Q1', 'O''Neil', '1', '1')",
        "insert into TFC05 values ('05', 'Q2', '?', '2', '')",
        "update TFC05 set FEE_KIND_DESC = '收費' where BRANCH = '05' and FEE_KIND = 'q1'",
    };
    {
        TransactionGuard guard(Prepared());
        EXPECT_TRUE(Prepared().ExecuteStatements(TextStatements(writes)));
        guard.Commit();
    }
    const QString read = QStringLiteral("select * from TFC05 order by BRANCH, FEE_KIND");
    const Answer written = Read(AsText(), read);
    // Three seeded rows and two inserted ones make five. Below, TFT08 is down from three rows to
    // one, since two belonged to S1.
    EXPECT_EQ(written.rows.size(), 5);
    EXPECT_EQ(QueryScalar(AsText(), QStringLiteral("select count(*) from TFT08")),
              QStringLiteral("1"));
    {
        // The same writes again, to a state where the first insert fails.
        TransactionGuard guard(Prepared());
        // The batch gets past its delete, which finds nothing this time, and then meets the key Q1
        // it wrote before. Read back below, the table must be as the first batch left it.
        EXPECT_THROW(Prepared().ExecuteStatements(TextStatements(writes)), DbError);
    }
    EXPECT_EQ(Read(AsText(), read), written);
}

// An answer over its bound is refused while it is read, and the connection goes on as before.
TEST_P(PreparedStatementsTest, AnAnswerOverItsBoundStopsTheRead) {
    // Three rows of TFT08 with three of TFC05 make nine rows of three columns, which is over the
    // limit of 40 set below. The small query gives a single short value and stays under it.
    const QString big = QStringLiteral(
        "select A.FEE_KIND, A.REMK, B.FEE_KIND_DESC from TFT08 A, TFC05 B where B.BRANCH <> "
        "'zz' order by 1, 2, 3");
    const QString small = QStringLiteral("select FEE_KIND from TFC05 where BRANCH = '02'");
    Prepared().SetAnswerLimit(40);
    AsText().SetAnswerLimit(40);
    // The pass outside a save must come first: the second one deletes the row that the small query
    // reads and commits that.
    for (const bool inSave : {false, true}) {
        SCOPED_TRACE(inSave);
        // An optional lets one loop body run with and without a transaction. The guard, if there
        // is one, lasts to the end of the pass.
        std::optional<TransactionGuard> guard;
        if (inSave) guard.emplace(Prepared());
        const auto expected = Failure([&] { Read(AsText(), big); });
        ASSERT_TRUE(expected.has_value());
        for (int again = 0; again < 2; ++again) {
            const auto seen = Failure([&] { Read(Prepared(), big); });
            ASSERT_TRUE(seen.has_value());
            EXPECT_EQ(seen->Number(), expected->Number());
            EXPECT_EQ(seen->Description(), expected->Description());
            // Read straight after the refusal on the same connection, inside the save as well,
            // where a broken transaction would refuse it.
            EXPECT_EQ(Read(Prepared(), small), Read(AsText(), small));
        }
        if (guard) {
            Prepared().ExecuteStatement(QStringLiteral("delete from TFC05 where BRANCH = '02'"));
            guard->Commit();
            // The delete came after two refused reads in the same transaction. Seen from the other
            // connection, it took effect, so the refusals did not cost the save.
            EXPECT_EQ(Read(AsText(), small).rows.size(), 0);
        }
    }
}

// What PostgreSQL's own types read as: the values a column of each type gives, typed as QtSql's
// driver types them, and values of those types bound where the text had literals.
TEST_P(PostgresPreparedStatementsTest, ValuesReadAsThroughQtSql) {
    // Types come with their nulls, extremes and special values such as NaN and infinity. Some
    // negative numbers are quoted because the cast binds tighter than the minus sign: -32768::int2
    // would first cast 32768, which does not fit an int2.
    const QStringList values = {"true",
                                "false",
                                "null::boolean",
                                "1::int2",
                                "'-32768'::int2",
                                "null::int2",
                                "2147483647::int4",
                                "null::int4",
                                "'-5'::int8",
                                "9223372036854775807::int8",
                                "null::int8",
                                "4::oid",
                                "null::oid",
                                "'7'::xid",
                                "'now'::regproc",
                                "1.5::float4",
                                "0.1::float4",
                                "2.25::float8",
                                "1e300::float8",
                                "'NaN'::float8",
                                "'Infinity'::float8",
                                "'-Infinity'::float4",
                                "null::float8",
                                "1234567890123456789.123456::numeric",
                                "0.1::numeric",
                                "12.30::numeric(12,2)",
                                "9999999999.99::numeric(12,2)",
                                "'-0.005'::numeric",
                                "'NaN'::numeric",
                                "'Infinity'::numeric",
                                "1e400::numeric",
                                "null::numeric",
                                "date '2025-12-01'",
                                "date '0099-01-01'",
                                "'infinity'::date",
                                "null::date",
                                "time '12:34:56.789'",
                                "time '23:59:59.9999'",
                                "timetz '12:00+02'",
                                "null::time",
                                "timestamp '2025-12-01 12:34:56.5'",
                                "timestamp '2025-12-01 00:00'",
                                "'infinity'::timestamp",
                                "timestamptz '2025-12-01 12:34:56.9996+08'",
                                "timestamptz '2025-01-01 00:00:00+05:30'",
                                "null::timestamptz",
                                "'\\x00ff41'::bytea",
                                "''::bytea",
                                "null::bytea",
                                "'x'::text",
                                "''::text",
                                "null::text",
                                "'收費'::varchar(4)",
                                "'z'::char(3)",
                                "'A1'::citext",
                                "null::citext",
                                "interval '1 day'",
                                "'{1,2}'::int4[]",
                                "'{}'::json",
                                "'費用'"};
    for (const QString& value : values) {
        // The value is put in as written, cast included. The condition picks the one row of branch
        // '02', whose kind 'A1' matches 'a1' without regard to case.
        const QString sql =
            QStringLiteral("select %1 from TFC05 where BRANCH = '02' and FEE_KIND = 'a1'")
                .arg(value);
        SCOPED_TRACE(sql.toStdString());
        const Answer expected = Read(AsText(), sql);
        // Without this, two empty answers would compare equal and the value would never be looked
        // at.
        ASSERT_EQ(expected.rows.size(), 1);
        EXPECT_EQ(Read(Prepared(), sql), expected);
    }

    // One column for each of several PostgreSQL types, with K to tell the two gateways' rows
    // apart.
    Prepared().ExecuteStatement(
        QStringLiteral("create table TYPED (K varchar(2), B boolean, D date, N numeric(30, 10), "
                       "C citext, T timestamptz, I int8)"));
    // Values are given as quoted text and the column's type decides how they are read: 'true' and
    // 'f' for a boolean, and a date with and without dashes. The numeric has more digits than a
    // double can hold, so a detour through one would show.
    const QStringList inserts = {
        "insert into TYPED values ('%1', 'true', '2025-12-01', '12345678901234567890.0123456789', "
        "'Abc', '2025-12-01 08:00:00+08', '-9')",
        "insert into TYPED values ('%1', 'f', '20251231', '-0.5', 'abc', '2025-06-30 23:59:59', "
        "'9000000000')",
        "insert into TYPED values ('%1', NULL, NULL, NULL, NULL, NULL, NULL)",
    };
    // Each gateway writes its own set of rows, 'P' or 'T', and below reads back that same set. The
    // comparison therefore covers the writing and the reading together.
    for (const QString& insert : inserts) {
        Prepared().ExecuteStatement(insert.arg(u'P'));
        AsText().ExecuteStatement(insert.arg(u'T'));
    }
    // In the last query '01:00:00+01' is the same instant as the first row's '08:00:00+08', so the
    // strict comparison leaves that row out. The second row, from June and with N at -0.5,
    // remains. In the one before, 'ABC' finds both 'Abc' and 'abc', as citext ignores case.
    const QStringList reads = {
        "select B, D, N, C, T, I from TYPED where K = '%1' order by I",
        "select D, I from TYPED where K = '%1' and B = 'yes'",
        "select N from TYPED where K = '%1' and D between '2025-12-01' and '2025-12-31' order by 1",
        "select C from TYPED where K = '%1' and C = 'ABC' order by T",
        "select I from TYPED where K = '%1' and T < '2025-12-01 01:00:00+01' and N > '-1'",
    };
    for (const QString& read : reads) {
        SCOPED_TRACE(read.toStdString());
        const Answer expected = Read(AsText(), read.arg(u'T'));
        // A query that finds nothing would agree with any other that finds nothing.
        EXPECT_FALSE(expected.rows.isEmpty());
        EXPECT_EQ(Read(Prepared(), read.arg(u'P')), expected);
    }
}

TEST_P(PreparedStatementsTest, TablesMadeAnewAreReadAnew) {
    // The text never changes while the table under it does. With "select *", a statement kept from
    // an earlier table would give the wrong columns.
    const QString read = QStringLiteral("select * from SCRATCH where A = 'a'");
    Prepared().ExecuteStatement(QStringLiteral("create table SCRATCH (A varchar(2))"));
    Prepared().ExecuteStatement(QStringLiteral("insert into SCRATCH values ('a')"));
    // One column at this point. This read also makes the prepared gateway meet the statement
    // before the table is replaced.
    EXPECT_EQ(Read(Prepared(), read).fields.size(), 1);
    Prepared().ExecuteStatement(QStringLiteral("drop table SCRATCH"));
    Prepared().ExecuteStatement(QStringLiteral("create table SCRATCH (A varchar(2), B int)"));
    Prepared().ExecuteStatement(QStringLiteral("insert into SCRATCH values ('a', 1)"));
    // The new table has a second column, B, which must be in the answer although the text was run
    // before against one column.
    EXPECT_EQ(Read(Prepared(), read), Read(AsText(), read));
    // Made anew by another connection, behind the program's back. The SQLite ODBC driver keeps
    // describing the old table there, the text too: nothing of the program's to compare.
    if (GetParam().name == u"odbc_sqlite") return;
    AsText().ExecuteStatement(QStringLiteral("drop table SCRATCH"));
    // The new column comes first this time, so values matched to the old positions would land
    // under the wrong names.
    AsText().ExecuteStatement(QStringLiteral("create table SCRATCH (C int, A varchar(2))"));
    AsText().ExecuteStatement(QStringLiteral("insert into SCRATCH values (3, 'a')"));
    EXPECT_EQ(Read(Prepared(), read), Read(AsText(), read));
    // Dropped there: the statement the program keeps no longer prepares, and fails as its text.
    AsText().ExecuteStatement(QStringLiteral("drop table SCRATCH"));
    const auto expected = Failure([&] { Read(AsText(), read); });
    const auto seen = Failure([&] { Read(Prepared(), read); });
    // Both must have failed before either error is dereferenced.
    ASSERT_TRUE(expected && seen);
    EXPECT_EQ(seen->Number(), expected->Number());
    EXPECT_EQ(seen->Description().toStdString(), expected->Description().toStdString());
}

// Values the suite's tables hold seldom, and names as the engine makes them: where the program
// reads answers its own way, each could come out other than through the text.
TEST_P(PreparedStatementsTest, EveryKindOfValueAnswersAsItsText) {
    // The queries bring a sum divided to a fraction, a max over no rows, which is null, a bare
    // null, a column name with a quote in it, the largest 64-bit integer and a very large float.
    QStringList queries = {
        "select count(*), max(FEE_AMT), min(ADJ_AMT) * 2, sum(DISC_AMT) / 3 from TFT08 where "
        "BRANCH = '01'",
        "select max(ADJ_AMT), null, max(FEE_KIND || 'x') from TFT08 where BRANCH = 'none'",
        "select FEE_KIND as \"a\"\"b\", FEE_WAY \"Way\", A.REMK2 from TFT08 A where "
        "STUD_NO = 'S2'",
        "select 9223372036854775807, -0.5, 1e300 * 10 from TFC05 where FEE_KIND = 'b2'",
    };
    // Matched by part of the name, so a backend called odbc_sqlite gets these too. They use
    // functions and blob casts in SQLite's own dialect.
    if (GetParam().name.contains(u"sqlite"))
        queries += {
            "select x'00ff41', zeroblob(2), typeof(FEE_AMT) from TFC05 where FEE_KIND = 'b2'",
            "select cast(x'80c3ff41' as text), char(65, 0, 66), 0.1 + 0.2 from TFC05 where "
            "FEE_KIND = 'b2'",
            // Texts whose bytes are not plain UTF-8, each named for how it is odd.
            "select cast(x'e694b6e8b2bb' as text) as cjk, cast(x'f09f9880' as text) as astral, "
            "cast(x'efbbbf41' as text) as bom, cast(x'efbfbe' as text) as fffe, "
            "cast(x'efbfbf' as text) as ffff, cast(x'c080' as text) as overlong, "
            "cast(x'eda080' as text) as surrogate, cast(x'f4908080' as text) as beyond, "
            "cast(x'41e697' as text) as cut, cast(x'c3' as text) as lone, "
            "cast(x'f8888080' as text) as five from TFC05 where FEE_KIND = 'b2'",
        };
    for (const QString& sql : queries) {
        SCOPED_TRACE(sql.toStdString());
        const Answer expected = Read(AsText(), sql);
        EXPECT_EQ(Read(Prepared(), sql), expected);
        // Read again, now that the statement has been run once.
        EXPECT_EQ(Read(Prepared(), sql), expected);
    }
}

// A read that ends early, cut short by the engine or by the answer's size, must not leave the
// statement holding the database: another connection writes right after it.
TEST_P(SqlitePreparedStatementsTest, AReadEndedEarlyLeavesTheDatabaseFree) {
    // Kind 'A1' gives 0, but for 'b2' the query takes abs() of the lowest 64-bit integer, which
    // has no positive counterpart. SQLite reports an integer overflow, so the statement fails
    // while it runs and not while it is prepared.
    const QString overflowing = QStringLiteral(
        "select FEE_KIND, case when FEE_KIND = 'b2' then abs(-9223372036854775807 - 1) else 0 "
        "end from TFC05 where BRANCH = '01' order by FEE_KIND");
    const auto expected = Failure([&] { Read(AsText(), overflowing); });
    const auto seen = Failure([&] { Read(Prepared(), overflowing); });
    ASSERT_TRUE(expected && seen);
    EXPECT_EQ(seen->Number(), expected->Number());
    EXPECT_EQ(seen->Description().toStdString(), expected->Description().toStdString());

    // With no wait for locks, the writes below fail at once if the other connection still holds
    // one, instead of hiding a lock that is released late.
    AsText().ExecuteStatement(QStringLiteral("PRAGMA busy_timeout = 0"));
    const QString write = QStringLiteral("update TFC05 set FEE_AMT = '%1' where BRANCH = '02'");
    EXPECT_FALSE(Failure([&] { AsText().ExecuteStatement(write.arg(1)); }));

    const QString many = QStringLiteral("select * from TFT08 where BRANCH = '01'");
    // The argument is worked out first, so this read still runs under the earlier limit. It gives
    // 3 rows and so a limit of 30, which the same query then exceeds.
    Prepared().SetAnswerLimit(Read(Prepared(), many).rows.size() * 10);
    EXPECT_TRUE(Failure([&] { Read(Prepared(), many); }));
    // The value differs from the write before, but what counts is only that the write gets through
    // after the refused read.
    EXPECT_FALSE(Failure([&] { AsText().ExecuteStatement(write.arg(2)); }));
}

// A turn that is not free fails as it fails through the texts, and the connection's usual wait
// for a locked database is back afterwards.
TEST_P(PreparedStatementsTest, ATurnHeldElsewhereFailsAsThroughTheText) {
    // A third connection takes the turn and writes inside it, so that on an engine that locks the
    // file the lock is really held while the others try.
    DirectGateway holder(database.ConnectionText(), database.AppDir());
    holder.BeginTurn(7, std::chrono::milliseconds(0));
    holder.ExecuteStatement(QStringLiteral("update TFC05 set FEE_AMT = '2' where BRANCH = '02'"));
    // The wait is short but not zero, so the attempt goes through waiting and giving up.
    const auto expected = Failure([&] { AsText().BeginTurn(7, std::chrono::milliseconds(50)); });
    const auto seen = Failure([&] { Prepared().BeginTurn(7, std::chrono::milliseconds(50)); });
    ASSERT_NO_FATAL_FAILURE(ExpectSameFailure(seen, expected));
    // Where both attempts succeeded, each has a transaction open, which must end before the steps
    // below.
    if (!expected) {
        AsText().RollbackTransaction();
        Prepared().RollbackTransaction();
    }
    // Must come before the next turn is asked for, or that one would run into the holder again.
    holder.RollbackTransaction();
    if (!GetParam().name.contains(u"sqlite")) return;
    // The turn is free now. Taking and ending it covers the successful path, after the failed one
    // above, before the wait is looked at.
    Prepared().BeginTurn(7, std::chrono::milliseconds(50));
    Prepared().CommitTransaction();
    const QString wait = QStringLiteral("PRAGMA busy_timeout");
    EXPECT_EQ(Read(Prepared(), wait), Read(AsText(), wait));
}

// Filters a copy of the backend list down to an exact name. A name not in the list gives an empty
// vector, and so no cases.
std::vector<Backend> Only(const QString& name) {
    std::vector<Backend> backends = DirectBackends();
    std::erase_if(backends, [&](const Backend& backend) { return backend.name != name; });
    return backends;
}

// The general cases run once for each backend in the list, with BackendName supplying the suffix
// of the test's name.
INSTANTIATE_TEST_SUITE_P(Backends, PreparedStatementsTest, testing::ValuesIn(DirectBackends()),
                         BackendName);
INSTANTIATE_TEST_SUITE_P(Postgres, PostgresPreparedStatementsTest,
                         testing::ValuesIn(Only(QStringLiteral("postgres"))), BackendName);
// The name is compared whole, so a backend called odbc_sqlite is not taken in here, unlike in the
// checks above that look for "sqlite" within the name.
INSTANTIATE_TEST_SUITE_P(Sqlite, SqlitePreparedStatementsTest,
                         testing::ValuesIn(Only(QStringLiteral("sqlite"))), BackendName);

}  // namespace

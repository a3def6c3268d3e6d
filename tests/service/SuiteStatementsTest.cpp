#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTextStream>
#include <QUrl>

#include "ClassMonth.h"
#include "ClassViewBatch.h"
#include "FillPlan.h"
#include "FillRun.h"
#include "NoticeBatch.h"
#include "PaymentRegistration.h"
#include "PickableKinds.h"
#include "RemoteService.h"
#include "SavingFixture.h"
#include "ServiceRelay.h"
#include "StatementShape.h"
#include "StatusReport.h"
#include "SuiteDatabase.h"
#include "SuiteStatements.h"
#include "TestService.h"
#include "data/StatementKey.h"

using namespace Qt::StringLiterals;

namespace {

// One statement a line: backslashes, carriage returns and line feeds written as \\, \r, \n.
QString Escaped(QString sql) {
    return sql.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'\r', QStringLiteral("\\r"))
        .replace(u'\n', QStringLiteral("\\n"));
}

QStringList ReadLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

void WriteLines(const QString& path, const QStringList& lines) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    for (const QString& line : lines) file.write((line + u'\n').toUtf8());
}

class NoPanel : public StatusPanel {
  public:
    void ShowNow(const QString&) override {}
};

// The suite's programs in the remote mode, as a clerk uses them, over a relay that notes every
// statement they send: each must be on the service's list, and every entry of the list must
// be sent by one of them, so that the list holds what the programs send and nothing more.
class SuiteStatementsTest : public testing::Test {
  protected:
    void SetUp() override {
        TF_REQUIRE_DATABASE(db.Database());
        const QString appDir = db.Database().AppDir();
        ASSERT_TRUE(WriteKeyFile(KeyFilePath(appDir), "suite key\r\nline 2\r\n"));
        // Any statement runs, so that one run names every statement missing from the list.
        const ServiceSettings settings =
            LoopbackServiceSettings(db.Database().ServiceText(), KeyFilePath(appDir), appDir);
        service = std::make_unique<RemoteService>(settings);
        ASSERT_EQ(service->Start(), QString());
        relay = std::make_unique<ServiceRelay>(QUrl(service->Address()), ServiceRelay::Calls::All);
        QFile connect(QDir(db.Database().AppDir()).filePath(QStringLiteral("connect.TXT")));
        ASSERT_TRUE(connect.open(QIODevice::WriteOnly | QIODevice::Truncate));
        connect.write(relay->Address().toUtf8());
        connect.close();
        db.AllowDemoUser();
        SavingFixture::Seed(db);
    }

    void StartUp(const char* program) {
        ASSERT_TRUE(db.StartUp(QString::fromLatin1(program))) << program;
    }

    // The fee screen: lists, class, roster and lines, the picker, a looked-up code, saves with
    // and without a stored Z1 line, a month with more lines than the grid shows, a deletion.
    void UseFeeScreen() {
        StartUp("TF40110");
        SavingFixture f(db, db.Run().Db());
        f.logic.selection.LoadLists(SavingFixture::Now().date());
        f.logic.selection.OnRollChosen(false);
        f.logic.selection.OnRollChosen(true);
        f.Stored("0001", "Z1", "1", "100");
        f.Load();
        f.logic.picker.Open(2, 1, QString());
        f.logic.picker.Open(2, 1, QStringLiteral("A"));
        f.logic.picker.Choose(0, 2);
        ASSERT_TRUE(f.logic.acceptance.Accept(2, 1, QStringLiteral("B2")));
        // A remark with a quote, a Chinese character and trailing blanks, a fractional amount.
        f.SetLine(3, QStringLiteral("C3"), QStringLiteral("2"), QStringLiteral("-150.5"),
                  QStringLiteral("0"), u"it's 收費  "_s);
        f.ClearLine(1);
        ASSERT_TRUE(f.saving.SaveStudentFees());
        f.SetLine(1, QStringLiteral("A1"), QStringLiteral("3"), QStringLiteral("1,200"));
        ASSERT_TRUE(f.saving.SaveStudentFees());
        f.deletion.DeleteStudentFees();
        ASSERT_TRUE(f.Lines().isEmpty()) << f.logic.person.Texts().join(u'\n').toStdString();

        for (int n = 1; n <= 31; ++n) {
            const QString kind = QStringLiteral("K%1").arg(n, 2, 10, QLatin1Char('0'));
            db.FeeKind(kind, kind);
            f.Stored(QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')), kind,
                     QStringLiteral("1"), QStringLiteral("10"));
        }
        f.Load();
        f.SetLine(1, QStringLiteral("K01"), QStringLiteral("1"), QStringLiteral("20"));
        f.logic.person.Clear();
        EXPECT_FALSE(f.saving.SaveStudentFees());
        EXPECT_TRUE(f.logic.person.Texts().join(QString()).contains(QStringLiteral("31")));
    }

    // Payment registration: a student's receivables, a payment posted and deleted again.
    void UsePayments() {
        db.Received(QStringLiteral("C1"), QStringLiteral("200812"), QStringLiteral("S2"),
                    QStringLiteral("2"), QStringLiteral("0"));
        db.Database().Exec(
            QStringLiteral("UPDATE TFM05 SET COLL_AMT=900,MODIFY_ID='u' "
                           "WHERE STUD_NO='S2'"));
        StartUp("TF40120");
        NoPanel panel;
        StatusReport status(panel);
        PaymentRegistration payments(db.Run().Db(), QStringLiteral("01"), QStringLiteral("demo"),
                                     db.Database().Person(), status);
        ASSERT_TRUE(payments.LoadStudent(QStringLiteral("S2"), QStringLiteral("200812")));
        ASSERT_TRUE(
            payments.Post(QStringLiteral("300"), QStringLiteral("97/12/20"), SavingFixture::Now()));
        payments.ChoosePayment(0);
        ASSERT_TRUE(payments.DeleteChosenPayment());
    }

    // Fee notices of the whole class and of one student.
    void UseNotices() {
        db.Line(QStringLiteral("C1"), QStringLiteral("200812"), QStringLiteral("S2"),
                QStringLiteral("0001"), QStringLiteral("A1"), QStringLiteral("1"),
                QStringLiteral("100"), QStringLiteral("0"), QStringLiteral("100"));
        StartUp("TF40140");
        const QString pdf = QDir(db.Database().AppDir()).filePath(QStringLiteral("n.pdf"));
        for (const QStringList& student : {QStringList{}, QStringList{"--student", "S2"}}) {
            const QStringList options =
                QStringList{"--month", "97/12", "--class", "C1", "--pdf", pdf} + student;
            // S1's month holds more lines than a notice: the class's batch leaves it out.
            EXPECT_NE(RunNoticeBatch(db.Run(), db.Database().Person(), options,
                                     SavingFixture::Now().date()),
                      NoticesRefused);
        }
    }

    // The class overview: the grid, 複製上月費用 previewed and written, 套用費用 with the picker's
    // kinds, the owed list.
    void UseClassView() {
        db.Database().Exec(QStringLiteral("insert into PMT01 values ('OFFICE', 'TF40130')"));
        db.Line(QStringLiteral("C1"), QStringLiteral("200811"), QStringLiteral("S2"),
                QStringLiteral("0001"), QStringLiteral("B2"), QStringLiteral("2"),
                QStringLiteral("300"), QStringLiteral("0"), QStringLiteral("300"));
        StartUp("TF40130");
        const QString csv = QDir(db.Database().AppDir()).filePath(QStringLiteral("owed.csv"));
        const QStringList month{"--month", "97/12", "--class", "C1"};
        for (const QStringList& work :
             {QStringList{"--copy-previous", "--preview"}, QStringList{"--copy-previous"},
              QStringList{"--owed-csv", csv}})
            EXPECT_NE(RunClassViewBatch(db.Run(), db.Database().Person(), month + work,
                                        &SavingFixture::Now),
                      ClassViewRefused);
        Gateway& remote = db.Run().Db();
        const QList<StudentRow> rows = ReadClassMonth(
            remote, QStringLiteral("01"), QStringLiteral("C1"), QStringLiteral("200812"));
        // S2 holds A1 (the notices' line) and B2 (copied): C3 is added to his month.
        FillSource apply{false, {}};
        for (const MonthLine& kind : ReadPickableKinds(remote, QStringLiteral("01")))
            if (kind.listedKind == u"C3") apply.picked.append(kind);
        const QList<StudentFill> plan =
            PlanClass(remote, QStringLiteral("01"), QStringLiteral("C1"), QStringLiteral("200812"),
                      rows, apply);
        const QList<FillResult> results =
            FillRun(remote, QStringLiteral("01"), QStringLiteral("demo"), &SavingFixture::Now)
                .Run(QStringLiteral("C1"), QStringLiteral("200812"), apply, plan);
        EXPECT_EQ(results.value(1).outcome, FillResult::Written)
            << FillReport(results).toStdString();
    }

    SuiteDatabase db{{QStringLiteral("sqlite")}};
    std::unique_ptr<RemoteService> service;
    std::unique_ptr<ServiceRelay> relay;
};

TEST_F(SuiteStatementsTest, TheServicesListHoldsWhatTheProgramsSendAndNothingElse) {
    UseFeeScreen();
    UsePayments();
    UseNotices();
    UseClassView();

    QSet<QString> sent;
    for (const QString& sql : relay->Statements()) {
        const std::optional<QString> shape = StatementShape(sql, SqlDialect::Sqlite);
        ASSERT_TRUE(shape) << sql.toStdString();
        sent.insert(*shape);
        // What the service decides for the text itself, with the values it was sent with.
        for (const SqlDialect dialect :
             {SqlDialect::Sqlite, SqlDialect::Postgres, SqlDialect::Unknown})
            EXPECT_EQ(IsSuiteStatement(sql, dialect), SuiteStatementShapes().contains(*shape))
                << sql.toStdString();
    }
    const QSet<QString> listed(SuiteStatementShapes().cbegin(), SuiteStatementShapes().cend());
    for (const QString& missing : sent - listed)
        ADD_FAILURE() << "sent but not on the list:\n        QStringLiteral(\""
                      << missing.toStdString() << "\"),";
    for (const QString& unsent : listed - sent)
        ADD_FAILURE() << "on the list but not sent: " << unsent.toStdString();
    EXPECT_EQ(listed.size(), SuiteStatementShapes().size()) << "an entry stands twice";
}

// Every text the four programs send, byte for byte and in order, as recorded in
// SuiteTexts.txt: however a statement is built, the service and a remote object of the suite
// receive the same text. When the texts differ, the ones sent are written beside the test
// program for comparison.
TEST_F(SuiteStatementsTest, SendsTheRecordedTextsByteForByte) {
    UseFeeScreen();
    UsePayments();
    UseNotices();
    UseClassView();

    QStringList sent;
    for (const QString& sql : relay->Statements()) sent.append(Escaped(sql));
    const QStringList recorded = ReadLines(QStringLiteral(TF_SUITE_TEXTS));
    if (sent == recorded) return;
    const QString written = QDir::current().filePath(QStringLiteral("SuiteTexts.sent.txt"));
    WriteLines(written, sent);
    ASSERT_FALSE(recorded.isEmpty()) << TF_SUITE_TEXTS << " cannot be read";
    for (qsizetype i = 0; i < std::max(sent.size(), recorded.size()); ++i)
        if (sent.value(i) != recorded.value(i)) {
            ADD_FAILURE() << "text " << i + 1 << " differs (all sent: " << written.toStdString()
                          << ")\n  sent:     " << sent.value(i).toStdString()
                          << "\n  recorded: " << recorded.value(i).toStdString();
            break;
        }
    EXPECT_EQ(sent.size(), recorded.size());
}

// An entry is written as its own shape, so that it can match at all, in every dialect.
TEST(SuiteStatementShapes, EachEntryIsItsOwnShape) {
    for (const QString& entry : SuiteStatementShapes())
        for (const SqlDialect dialect :
             {SqlDialect::Sqlite, SqlDialect::Postgres, SqlDialect::Unknown})
            EXPECT_EQ(StatementShape(entry, dialect), entry) << entry.toStdString();
}

}  // namespace

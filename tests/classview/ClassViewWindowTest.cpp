/*
 * Drives the class window the way a clerk does, by clicks, keys and calls of its actions, and
 * checks the grid, the dialogs, the exported files and the database behind it. SetUp builds a
 * partly filled class month, replaces the three choosers by functions that record what they were
 * offered and answer from fields, and opens the window on C1 in 97/12. A test may change those
 * fields before it starts an action. Messages to the person are collected in ScriptedDialogs.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "ClassFixture.h"
#include "NoticeFixture.h"
#include "StudentGridView.h"
#include "frmTF40130.h"

namespace {

// The class overview over the class month of ClassFixture, the clerk's dialogs scripted.
class ClassViewWindowTest : public testing::Test {
  protected:
    void SetUp() override {
        TF_REQUIRE_DATABASE(f.Database());
        f.Seed();
        // S1 and S2 have lines in 97/11 and none in 97/12, S3 has one in 97/12, S4 has none in
        // either: a copy for the class writes two and skips two.
        f.Stored(ClassFixture::Previous, "S1", "0001", "A1", "1", "3000", "-500");
        f.Stored(ClassFixture::Previous, "S2", "0001", "C3", "3", "800");
        f.Stored(ClassFixture::Month, "S3", "0001", "B2", "2", "1200");
        ASSERT_TRUE(f.StartUp("TF40130"));
        frmTF40130::Choosers choosers;
        // The functions read confirm and picked when called, so a test can set them after SetUp.
        choosers.confirm = [this](const QString& title, const QStringList& lines) {
            previewTitle = title;
            preview = lines;
            return confirm;
        };
        choosers.pickLines = [this](const QList<MonthLine>& kinds) {
            offered = kinds;
            return picked;
        };
        choosers.chooseFile = [this](const QString& suggested, const QString&) {
            suggestedFile = suggested;
            return out.filePath(suggested);
        };
        window = std::make_unique<frmTF40130>(f.Run(), person, &ClassFixture::Now, choosers);
        tester = std::make_unique<QAbstractItemModelTester>(
            &window->Grid(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        window->Load();
        window->show();
        window->OpenOn(QStringLiteral("97/12"), QStringLiteral("C1"));
    }
    // These variables belong to the process and would reach programs started by later tests.
    // Unsetting one that was never set does no harm.
    void TearDown() override {
        for (const char* name :
             {"TF_STUB_RECORD_DIR", "TF_STUB_RECORD_ENV", "TF_STUB_DATABASE", "TF_STUB_SQL"})
            qunsetenv(name);
    }
    QStringList Column(int column) const {
        QStringList texts;
        const ClassGridModel& grid = window->Grid();
        for (int row = 0; row < grid.rowCount(); ++row)
            texts.append(grid.data(grid.index(row, column)).toString());
        return texts;
    }
    StudentGridView* Grid() const { return window->findChild<StudentGridView*>("grdSTUDENTS"); }

    ClassFixture f{{QStringLiteral("sqlite")}};
    ScriptedDialogs person;
    QTemporaryDir out;
    bool confirm = true;
    QString previewTitle;
    QStringList preview;
    QString suggestedFile;
    QList<MonthLine> offered;
    QList<MonthLine> picked;
    // Members are destroyed from the last up: the tester goes before the window whose model it
    // watches, and the window before person and out.
    std::unique_ptr<frmTF40130> window;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(ClassViewWindowTest, OpensOnTheHandedOverClassWithItsTotals) {
    EXPECT_EQ(window->findChild<QComboBox*>("cboFEE_YM")->currentText(), QStringLiteral("97/12"));
    EXPECT_EQ(window->findChild<QComboBox*>("cboCLASS")->currentText(), QStringLiteral("C1_甲班"));
    EXPECT_EQ(Column(ClassGridModel::StudNo), (QStringList{"S1", "S2", "S3", "S4"}));
    EXPECT_EQ(Column(ClassGridModel::Lines), (QStringList{"0", "0", "1", "0"}));
    // The one line in 97/12 is S3's B2 of 1,200; the lines of 97/11 must not enter the total.
    EXPECT_TRUE(
        window->findChild<QLabel*>("lblTOTAL")->text().contains(QStringLiteral("總計應收：1,200")));
    // A click on a heading sorts by that column.
    QTest::mouseClick(
        Grid()->horizontalHeader()->viewport(), Qt::LeftButton, {},
        QPoint(Grid()->horizontalHeader()->sectionViewportPosition(ClassGridModel::Receivable) + 5,
               5));
    // The first click may sort either way, so the expected order follows the indicator. S1, S2 and
    // S4 tie at 0 and keep roster order in both.
    const bool ascending = Grid()->horizontalHeader()->sortIndicatorOrder() == Qt::AscendingOrder;
    const QStringList expected =
        ascending ? QStringList{"S1", "S2", "S4", "S3"} : QStringList{"S3", "S1", "S2", "S4"};
    EXPECT_EQ(Column(ClassGridModel::StudNo), expected);
    EXPECT_TRUE(person.Messages().isEmpty());
}

// 複製上月費用 for the whole class: the preview names each student, the writing follows the
// confirmation, and the person is told who was written and who skipped.
TEST_F(ClassViewWindowTest, CopiesThePreviousMonthAfterThePreview) {
    window->CopyPrevious();
    EXPECT_TRUE(previewTitle.contains(QStringLiteral("將寫入 2 位學生，略過 2 位")))
        << previewTitle.toStdString();
    ASSERT_EQ(preview.size(), 4);
    EXPECT_EQ(preview.at(0), QStringLiteral("S1 王小明：寫入 1 筆：A1 費A1 1學期 3,000 折讓 -500"));
    EXPECT_EQ(preview.at(2), QStringLiteral("S3 張大同：略過，本月已有費用"));
    EXPECT_EQ(f.Lines("S1").size(), 1);
    EXPECT_EQ(f.Lines("S2").size(), 1);
    EXPECT_EQ(Column(ClassGridModel::Lines), (QStringList{"1", "1", "1", "0"}));
    ASSERT_EQ(person.Messages().size(), 1);
    EXPECT_TRUE(
        person.Texts().first().startsWith(QStringLiteral("已寫入 2 位學生：S1 王小明、S2 李小華")));
}

TEST_F(ClassViewWindowTest, NothingIsWrittenUnlessConfirmed) {
    confirm = false;
    window->CopyPrevious();
    // A filled preview shows that the question was put, and that declining it is what kept the
    // lines out.
    EXPECT_FALSE(preview.isEmpty());
    EXPECT_TRUE(f.Lines("S1").isEmpty());
    EXPECT_TRUE(person.Messages().isEmpty());
}

// Only the chosen students are filled.
TEST_F(ClassViewWindowTest, FillsTheChosenStudentsOnly) {
    Grid()->selectRow(1);
    window->CopyPrevious();
    ASSERT_EQ(preview.size(), 1);
    EXPECT_TRUE(preview.first().startsWith(QStringLiteral("S2 李小華：寫入 1 筆")));
    EXPECT_TRUE(f.Lines("S1").isEmpty());
    EXPECT_EQ(f.Lines("S2").size(), 1);
}

TEST_F(ClassViewWindowTest, ExportsTheGridAndTheOwedList) {
    window->ExportCsv();
    // The slash of 97/12 is left out of the name, as it would separate directories.
    EXPECT_EQ(suggestedFile, QStringLiteral("班級收費_C1_9712.csv"));
    QFile csv(out.filePath(suggestedFile));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.value(0), QStringLiteral("學號,姓名,本月筆數,1學期收,2每月收,3每期收,總計應收,"
                                             "合計已收,合計未收,已入帳,未顯示"));
    // Element 0 is the heading and 1 to 4 are the students, so 3 is S3 and 5 the totals. The two
    // last fields, the marks, are empty.
    EXPECT_EQ(lines.value(3), QStringLiteral("S3,張大同,1,0,1200,0,1200,0,1200,,"));
    EXPECT_EQ(lines.value(5), QStringLiteral("合計,,1,0,1200,0,1200,0,1200,,"));

    window->ExportPdf();
    EXPECT_EQ(suggestedFile, QStringLiteral("未繳名單_C1_9712.pdf"));
    const QStringList pages = PdfPages(out.filePath(suggestedFile));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages.first().contains(QStringLiteral("班級未繳費用名單")));
    EXPECT_TRUE(pages.first().contains(QStringLiteral("張大同")));
    EXPECT_FALSE(pages.first().contains(QStringLiteral("王小明"))) << "S1 owes nothing";
    EXPECT_TRUE(person.Messages().isEmpty());
}

// Enter on a student opens the fee screen on him with the month and class; what it stored
// shows once it has ended.
TEST_F(ClassViewWindowTest, EnterOpensTheFeeScreenOnTheStudent) {
    // The link puts the stub under the name TF40110 where the window looks for the fee screen, so
    // it must exist before the key is pressed.
    ASSERT_TRUE(QFile::link(QStringLiteral(TF_STUB_PROGRAM),
                            f.Database().AppDir() + QStringLiteral("TF40110")));
    qputenv("TF_STUB_RECORD_DIR", QFile::encodeName(out.path()));
    qputenv("TF_STUB_RECORD_ENV", "TF40110_FEE_YM,TF40110_CLASS_NO,TF40110_STUD_NO");
    qputenv("TF_STUB_DATABASE", f.Database().ConnectionText().toUtf8());
    // The stub runs this insert as if the clerk had entered a fee of 700 for S2; the count in the
    // grid has to rise from 0 to 1.
    qputenv("TF_STUB_SQL",
            "INSERT INTO TFT08 (BRANCH,CLASS_NO,FEE_YM,STUD_NO,DATA_SEQ,FEE_KIND,"
            "FEE_WAY,FEE_AMT,DISC_AMT,ADJ_AMT) VALUES ('01','C1','200812','S2',"
            "'0001','A1','1',700,0,700)");
    Grid()->setCurrentIndex(window->Grid().index(1, 0));
    Grid()->setFocus();
    QTest::keyClick(Grid(), Qt::Key_Return);

    // Nothing waits after the key press, so the program must have ended and left its files by the
    // time keyClick returns.
    QFile env(QDir(out.path()).filePath("TF40110.env"));
    ASSERT_TRUE(env.open(QIODevice::ReadOnly));
    // The month travels in its typed form 97/12, not as the stored 200812.
    EXPECT_EQ(QString::fromUtf8(env.readAll()).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{"TF40110_FEE_YM=97/12", "TF40110_CLASS_NO=C1", "TF40110_STUD_NO=S2"}));
    QFile args(QDir(out.path()).filePath("TF40110.args"));
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(args.readAll()).endsWith(QStringLiteral("4\ndemo\nx\n01\ny\n")));
    EXPECT_EQ(Column(ClassGridModel::Lines), (QStringList{"0", "1", "1", "0"}));
}

// 套用費用 offers the code picker's kinds (no Z codes) and adds the picked ones to the chosen
// students that do not hold them yet.
TEST_F(ClassViewWindowTest, AppliesPickedLinesToTheStudentsWithoutThem) {
    picked = {{"B2", "B2", "費B2", "2", 500, -50, {}, "NOTE"}};
    Grid()->selectRow(0);
    // Select with Rows adds the whole row of S3; another selectRow could replace the choice of S1.
    Grid()->selectionModel()->select(window->Grid().index(2, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    window->ApplyFees();
    QStringList kinds;
    for (const MonthLine& kind : offered) kinds.append(kind.listedKind);
    EXPECT_EQ(kinds, (QStringList{"A1", "B2", "C3"}));
    // S3 holds B2 from SetUp and is skipped although his amount of 1,200 differs from the picked
    // 500.
    EXPECT_EQ(preview, (QStringList{"S1 王小明：寫入 1 筆：B2 費B2 2每月 500 折讓 -50 備註 NOTE",
                                    "S3 張大同：略過，已有這些費用項目"}));
    // 450 is 500 less 50; demo is the user, and 20081215 and 090807 come from the fixture's clock.
    EXPECT_EQ(f.Lines("S1"), QStringList{"0001|B2|2|500|-50|450||NOTE|demo|20081215|090807"});
    EXPECT_EQ(f.Lines("S3").size(), 1);
}

// A fee month typed wrong is refused with the fee screen's message; the closed classes are
// listed with 未在籍.
TEST_F(ClassViewWindowTest, TypedMonthAndClosedClasses) {
    // Stored after the window opened, so the click on optOFF_DUTY below has to read the classes
    // anew.
    f.Class("C9", "結業班", "96", "20070901", "20080630", "2");
    auto* month = window->findChild<QComboBox*>("cboFEE_YM");
    month->setEditText(QStringLiteral("9713"));
    QTest::keyClick(month->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(person.Texts(), QStringList{"收費年月 格式錯誤(YYMM)!!!!"});
    // The refused text gives way to the last valid month, and the class stays on show.
    EXPECT_EQ(month->currentText(), QStringLiteral("97/12"));
    EXPECT_EQ(Column(ClassGridModel::StudNo).size(), 4);

    QTest::mouseClick(window->findChild<QRadioButton*>("optOFF_DUTY"), Qt::LeftButton);
    const auto* classes = window->findChild<QComboBox*>("cboCLASS");
    ASSERT_EQ(classes->count(), 1);
    EXPECT_EQ(classes->itemText(0), QStringLiteral("C9_結業班"));
    EXPECT_EQ(classes->currentIndex(), -1);
    EXPECT_TRUE(window->Grid().Rows().isEmpty());
}

}  // namespace

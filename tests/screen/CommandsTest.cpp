/*
 * Gives the commands of the real fee window through its menus, toolbar buttons, keys and close
 * button, and checks what is asked, stored, started and shown afterwards. Sibling programs are
 * played by a stub, controlled through TF_STUB_ environment variables, which records its arguments
 * and environment in the temporary folder `root`; Started and Environment read these records back.
 * Tests mostly choose the class first, perhaps make an edit or script an answer, then give the
 * command. Parameterized suites send several ways of reaching a command through the same checks.
 * The environment and the URL handler belong to the whole process, so TearDown resets them.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <optional>

#include "FeeGridView.h"
#include "HelpDocument.h"
#include "LimitedTextEdit.h"
#include "ScreenCommands.h"
#include "ScreenFixture.h"
#include "data/Queries.h"
#include "frmTF40110.h"
#include "startup/RunContext.h"

namespace {

// Stands in for the desktop's handler of local files.
class DocumentHandler : public QObject {
    Q_OBJECT
  public:
    // Kept in order and with repeats, so comparing the whole list also shows a document opened
    // twice.
    QList<QUrl> opened;
  public slots:
    // setUrlHandler names this slot by the string "open"; renaming it here means changing that
    // string too. Q_OBJECT makes it callable by name and is why the .moc file is included at the
    // end.
    void open(const QUrl& url) { opened.append(url); }
};

// The real window in an installation folder (<root>/EXEFILE, <root>/說明) over a branch with
// class C1 and its student S1, who owes 12,000 in the fee month 100/06 and has paid nothing,
// started as "demo x 01 y".
class CommandsTest : public testing::Test {
  public:
    // Leaves an active window with no class chosen; tests that need a student call ChooseClass
    // themselves.
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        QDir(root.path()).mkpath(QStringLiteral("EXEFILE"));
        QDir(root.path()).mkpath(QStringLiteral("說明"));
        db = std::make_unique<ScreenDatabase>();
        TF_REQUIRE_DATABASE(db->Database());
        db->Class(QStringLiteral("C1"), QStringLiteral("甲班"), QStringLiteral("100"),
                  QStringLiteral("20100901"), QString());
        db->Student(QStringLiteral("S1"), QStringLiteral("王小明"));
        db->Enrol(QStringLiteral("C1"), QStringLiteral("S1"), QStringLiteral("20100901"));
        db->FeeKind(QStringLiteral("A1"), QStringLiteral("學費"));
        db->Line(QStringLiteral("C1"), QStringLiteral("201106"), QStringLiteral("S1"),
                 QStringLiteral("0001"), QStringLiteral("A1"), QStringLiteral("1"),
                 QStringLiteral("12000"), QStringLiteral("0"), QStringLiteral("12000"));
        run.UserId = QStringLiteral("demo");
        run.CmdToken2 = QStringLiteral("x");
        run.BranchCode = QStringLiteral("01");
        run.CmdToken4 = QStringLiteral("y");
        // The trailing slash matters, because sibling paths are formed by appending to this text,
        // as in "EXEFILE/../EXEFILE/TF40140".
        run.AppDir = root.filePath(QStringLiteral("EXEFILE")) + u'/';
        run.ConnectionMode = Gateway::DirectMode;
        // Statements and closes made through this connection are recorded in db->Db(), and the
        // tests can still query the database after the window has closed its side.
        run.Connection = db->ForwardingGateway();
        // The fixed day puts the window in fee month 100/06 (2011 - 1911 = 100), the month of the
        // seeded line.
        window = std::make_unique<frmTF40110>(run, person, [] { return QDate(2011, 6, 20); });
        // Connected before Load() so that no end of the program goes unrecorded.
        QObject::connect(window.get(), &frmTF40110::ProgramEnded,
                         [this](int status) { ends.append(status); });
        window->Load();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Inherited by the programs the window starts: the stub writes its records to the folder
        // that Started() and Environment() read.
        qputenv("TF_STUB_RECORD_DIR", QFile::encodeName(root.path()));
    }
    void TearDown() override {
        // Variables set by one test would otherwise reach the stubs of the next one in the same
        // process. The two names without TF_STUB_ are those that tests preset with a wrong value.
        for (const char* name :
             {"TF_STUB_RECORD_DIR", "TF_STUB_RECORD_ENV", "TF_STUB_WAIT_FOR", "TF_STUB_DATABASE",
              "TF_STUB_SQL", "TF40140_FEE_YM", "TF40130_CLASS_NO"})
            qunsetenv(name);
        // The handler objects are locals of the tests and already gone by now, so the registration
        // must not outlive them.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    }

    const ScreenWidgets& Controls() { return window->Controls(); }
    // Entry 0 is the one class C1. The signal is sent by hand because Qt emits activated() for a
    // user's choice, and the window then shows the class with its student S1.
    void ChooseClass() { emit Controls().cboCLASS->activated(0); }

    // A sibling program of the installation, played by the stub.
    void Sibling(const char* name) {
        // The link gives the stub the name the window looks for. A test that leaves out this call
        // plays an installation without that program.
        ASSERT_TRUE(QFile::link(QStringLiteral(TF_STUB_PROGRAM),
                                root.filePath(QStringLiteral("EXEFILE/") + name)));
    }
    // The arguments the sibling was started with; nothing when it was not started.
    std::optional<QString> Started(const char* name) {
        QFile file(root.filePath(QString::fromLatin1(name) + QStringLiteral(".args")));
        // The stub writes this file when it runs, so a missing file means the program was not
        // started.
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        // The second line holds the number of arguments, which follow from the third line on: a
        // count of 4 with demo, x, 01, y gives "demo|x|01|y". Going by the count keeps the end of
        // the file from adding an empty argument.
        return lines.mid(2, lines.value(1).toInt()).join(u'|');
    }

    // The hand-over variables the sibling found in its environment, "NAME=value" each.
    QStringList Environment(const char* name) {
        QFile file(root.filePath(QString::fromLatin1(name) + QStringLiteral(".env")));
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    // An unsaved edit: the month's remark typed anew.
    void EditRemark() {
        Controls().txtREMK->setPlainText(QStringLiteral("改過"));
        // A failed ASSERT returns from this helper only; the calling test runs on.
        ASSERT_EQ(window->State().Changed, 1);
    }
    // Before a remark is saved the result equals QString(), since Qt treats null and empty strings
    // as equal in a comparison.
    QString StoredRemark() {
        return QueryScalar(db->Database().Db(),
                           QStringLiteral("SELECT REMK FROM TFT08 WHERE STUD_NO = 'S1'"));
    }
    // With a payment received for the month the window refuses to save its lines. Tests call this
    // before ChooseClass, so the payment is there when the lines are read.
    void PostPayment() {
        db->Received(QStringLiteral("C1"), QStringLiteral("201106"), QStringLiteral("S1"),
                     QStringLiteral("1"), QStringLiteral("2000"));
    }

    // Finds the button by the key in its action's data and clicks the widget itself instead of
    // triggering the action, so the effect of a real click on the focus is part of the test.
    void Click(QToolBar* toolbar, const QString& key) {
        for (QAction* button : toolbar->actions())
            if (button->data().toString() == key)
                return QTest::mouseClick(toolbar->widgetForAction(button), Qt::LeftButton);
        FAIL() << "no button " << key.toStdString();
    }
    void Choose(const char* menuItem) {
        auto* item = window->findChild<QAction*>(QString::fromLatin1(menuItem));
        // Stops here when the menu has no such item, before the pointer is used.
        ASSERT_NE(item, nullptr) << menuItem;
        item->trigger();
    }

    QTemporaryDir root;
    std::unique_ptr<ScreenDatabase> db;
    RunContext run;
    ScriptedDialogs person;
    std::unique_ptr<frmTF40110> window;
    QList<int> ends;
};

// How the person reaches a command.
struct Path {
    // Becomes part of the gtest test name, so it may hold letters and digits but no spaces or
    // punctuation.
    const char* name;
    // Gets the running fixture, because the tables of paths are built before any window exists.
    // These lambdas stand outside the class, so the fixture's members have to be public.
    std::function<void(CommandsTest&)> use;
};

// Found by gtest through the argument's type; a failure then shows the name instead of the bytes
// of the struct.
void PrintTo(const Path& path, std::ostream* out) {
    *out << path.name;
}

// What the person has and says when leaving.
enum class Unsaved { None, AnsweredYes, AnsweredNo, YesButTheSaveIsRefused, Cancelled };

std::string LeavingName(const testing::TestParamInfo<std::tuple<Path, Unsaved>>& info) {
    // Indexed by the value of Unsaved, so both lists must keep the same order: MenuHome with
    // AnsweredNo is named "MenuHomeNo".
    static const char* const answers[] = {"Unchanged", "Yes", "No", "YesRefused", "Cancelled"};
    return std::string(std::get<0>(info.param).name) +
           answers[static_cast<int>(std::get<1>(info.param))];
}

// CommandsTest is already a testing::Test, so just the parameter interface is added; deriving from
// TestWithParam as well would bring in a second Test base.
class LeavingTest : public CommandsTest,
                    public testing::WithParamInterface<std::tuple<Path, Unsaved>> {};

// Covers five states for each path. Without edits nothing is asked; Yes saves and leaves; No
// leaves without saving; a refused save and Cancel both keep the window open with the edit intact.
TEST_P(LeavingTest, AsksAboutUnsavedEditsThenEndsWithStatusZero) {
    const auto& [path, unsaved] = GetParam();
    if (unsaved == Unsaved::YesButTheSaveIsRefused) PostPayment();  // saving is refused then
    ChooseClass();
    if (unsaved != Unsaved::None) EditRemark();
    // The two Yes states script nothing and go by the default answer of ScriptedDialogs, which
    // leads to a save.
    if (unsaved == Unsaved::AnsweredNo) person.Answer(MsgAnswer::No);
    if (unsaved == Unsaved::Cancelled) person.Answer(MsgAnswer::Cancel);  // Escape, close button

    path.use(*this);

    const QStringList asked =
        unsaved == Unsaved::None ? QStringList{} : QStringList{"是否變更儲存??"};
    if (unsaved == Unsaved::YesButTheSaveIsRefused || unsaved == Unsaved::Cancelled) {
        // The edits are still on screen and unsaved: the window stays.
        const bool refused = unsaved == Unsaved::YesButTheSaveIsRefused;
        // A refused save adds a second message to the question. The ASSERT guards the at() calls
        // below, which need these entries to exist.
        ASSERT_EQ(person.Texts().size(), refused ? 2 : 1);
        EXPECT_EQ(person.Texts().at(0), asked.at(0));
        if (refused) {
            EXPECT_TRUE(person.Texts().at(1).startsWith(QStringLiteral("已有入帳資料,")));
        }
        EXPECT_EQ(StoredRemark(), QString());
        EXPECT_EQ(Controls().txtREMK->toPlainText(), QStringLiteral("改過"));
        // Staying must be complete: no end reported, no connection closed, and the edit still
        // counted as unsaved.
        EXPECT_TRUE(ends.isEmpty());
        EXPECT_EQ(db->Db().windowCloses, 0);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->State().Changed, 1);
        return;
    }
    EXPECT_EQ(person.Texts(), asked);
    EXPECT_EQ(StoredRemark(), unsaved == Unsaved::AnsweredYes ? QStringLiteral("改過") : QString());
    // Exactly one end with status 0, whichever path was used: a second report would make the list
    // longer.
    EXPECT_EQ(ends, QList<int>{0});
    EXPECT_EQ(db->Db().windowCloses, 1);
}

// Combine pairs each of the 5 paths with each of the 5 states: 25 tests.
INSTANTIATE_TEST_SUITE_P(
    Paths, LeavingTest,
    testing::Combine(
        testing::Values(
            Path{"MenuHome", [](CommandsTest& t) { t.Choose("mnuHome"); }},
            Path{"MenuEnd", [](CommandsTest& t) { t.Choose("mnuEnd"); }},
            Path{"ButtonHome", [](CommandsTest& t) { t.Click(t.Controls().Toolbar1, "Home"); }},
            Path{"ButtonEnd", [](CommandsTest& t) { t.Click(t.Controls().Toolbar2, "End"); }},
            Path{"ClosingTheWindow", [](CommandsTest& t) { t.window->close(); }}),
        testing::Values(Unsaved::None, Unsaved::AnsweredYes, Unsaved::AnsweredNo,
                        Unsaved::YesButTheSaveIsRefused, Unsaved::Cancelled)),
    LeavingName);

TEST_F(CommandsTest, TheRemoteModeHasNoConnectionToClose) {
    // The window already exists, yet the change takes effect: it reads `run` when it leaves, not a
    // copy made at construction.
    run.ConnectionMode = Gateway::RemoteMode;
    // No class is chosen and nothing edited, so no question comes in between.
    Choose("mnuEnd");
    EXPECT_EQ(ends, QList<int>{0});
    EXPECT_EQ(db->Db().windowCloses, 0);
}

struct TypedCase {
    const char* name;
    // Given while the cell's editor is still open; the test has typed no Enter or Tab before it.
    std::function<void(CommandsTest&)> command;
    bool stores;  // the command saves (directly or after the question, answered Yes)
};

void PrintTo(const TypedCase& c, std::ostream* out) {
    *out << c.name;
}

class TypedCellTest : public CommandsTest, public testing::WithParamInterface<TypedCase> {};

// An amount still being typed when the person gives a command is the line's amount: it is what
// the command saves, asks about or leaves on screen. A toolbar button or a menu item takes no
// focus from the cell, so nothing else would commit it.
TEST_P(TypedCellTest, TheCommandCommitsItFirst) {
    ChooseClass();
    FeeGridView* grid = Controls().trg_TF40111_grid;
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 3));
    // Going from column 3 to column 4 makes the amount cell current by a real change, after which
    // its editor is expected to have the focus. The check below stops the test if it has not.
    grid->setCurrentIndex(grid->model()->index(0, 4));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    // Typed without Enter, so 7000 is so far held by the editor and not by the model.
    QTest::keyClicks(editor, "7000");
    // Used by the commands that ask about unsaved edits; the others leave it unused.
    person.Answer(MsgAnswer::Yes);

    GetParam().command(*this);

    // Holds for both kinds of command: after a save the stored amount is 7,000, and without one
    // the committed edit stays on screen.
    EXPECT_EQ(grid->model()->index(0, 4).data().toString(), QStringLiteral("7,000"));
    // A command that does not store must leave the seeded 12,000 in the database, even though the
    // cell already shows 7,000.
    EXPECT_EQ(QueryScalar(db->Database().Db(),
                          QStringLiteral("SELECT FEE_AMT FROM TFT08 WHERE STUD_NO = 'S1'"))
                  .toDouble(),
              GetParam().stores ? 7000 : 12000);
}

// Help, Example and F1 commit the cell without saving. The payment button stores even though no
// sibling is linked here, because the question about unsaved edits comes before the program is
// started.
INSTANTIATE_TEST_SUITE_P(
    Commands, TypedCellTest,
    testing::Values(
        TypedCase{"MenuSave", [](CommandsTest& t) { t.Choose("mnuSave"); }, true},
        TypedCase{"MenuEnd", [](CommandsTest& t) { t.Choose("mnuEnd"); }, true},
        TypedCase{"ClosingTheWindow", [](CommandsTest& t) { t.window->close(); }, true},
        TypedCase{"ButtonSave", [](CommandsTest& t) { t.Click(t.Controls().Toolbar1, "Save"); },
                  true},
        TypedCase{"ButtonHome", [](CommandsTest& t) { t.Click(t.Controls().Toolbar1, "Home"); },
                  true},
        TypedCase{"ButtonEnd", [](CommandsTest& t) { t.Click(t.Controls().Toolbar2, "End"); },
                  true},
        TypedCase{"ButtonHelp", [](CommandsTest& t) { t.Click(t.Controls().Toolbar2, "Help"); },
                  false},
        TypedCase{"ButtonExample",
                  [](CommandsTest& t) { t.Click(t.Controls().Toolbar2, "Example"); }, false},
        TypedCase{"KeyF1",
                  [](CommandsTest&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1); },
                  false},
        TypedCase{
            "PaymentButton",
            [](CommandsTest& t) { QTest::mouseClick(t.Controls().cmdTF40120, Qt::LeftButton); },
            true}),
    [](const testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.name); });

// The keyboard's Home and End belong to the cells: only the buttons of those keys leave.
TEST_F(CommandsTest, TheKeyboardsHomeAndEndDoNotLeave) {
    ChooseClass();
    Controls().trg_TF40111_grid->setFocus();
    // The keys go to the grid while it has the focus; a window-wide shortcut on End or Home would
    // show up as an entry in `ends`.
    QTest::keyClick(Controls().trg_TF40111_grid, Qt::Key_End);
    QTest::keyClick(Controls().trg_TF40111_grid, Qt::Key_Home);
    EXPECT_TRUE(ends.isEmpty());
}

class PrintTest : public CommandsTest, public testing::WithParamInterface<Path> {};

// The window is hidden while the printing program runs, and shown again afterwards.
TEST_P(PrintTest, HandsOverWithTheFourTokensAndComesBack) {
    Sibling("TF40140");
    const QString release = root.filePath(QStringLiteral("release"));
    // Keeps the stub running until the release file appears, which leaves time to look at the
    // window while it waits.
    qputenv("TF_STUB_WAIT_FOR", QFile::encodeName(release));
    // Names the variables the stub is to write down; Environment() returns them in this order.
    qputenv("TF_STUB_RECORD_ENV", "TF40140_FEE_YM,TF40140_CLASS_NO");
    qputenv("TF40140_FEE_YM", "99/01");  // the screen's own month, not the caller's, is handed on
    // Empty until the timer has run, so a timer that never fired fails the comparison with false
    // instead of passing as "not visible".
    std::optional<bool> visibleMeanwhile;
    // Fires during the hand-over, which works because the window keeps handling events while it
    // waits. If it did not, the release file would not be created and the stub would go on
    // waiting. The captured locals are still alive, since the hand-over returns after the stub has
    // ended.
    QTimer::singleShot(50, [&] {
        visibleMeanwhile = window->isVisible();
        QFile(release).open(QIODevice::WriteOnly);
    });
    ChooseClass();
    // Choosing the class reads from the database; clearing afterwards leaves just the statements
    // of the print command to be counted.
    db->Db().statements.clear();

    GetParam().use(*this);

    EXPECT_EQ(Started("TF40140"), QStringLiteral("demo|x|01|y"));
    // 100/06 has replaced the preset 99/01, so the window sets the variable itself and does not
    // pass on an inherited one.
    EXPECT_EQ(Environment("TF40140"),
              (QStringList{"TF40140_FEE_YM=100/06", "TF40140_CLASS_NO=C1"}));
    EXPECT_EQ(visibleMeanwhile, false);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(db->Db().statements.isEmpty());  // nothing saved, nothing reloaded
    EXPECT_TRUE(ends.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PrintTest,
    testing::Values(Path{"Button",
                         [](CommandsTest& t) { t.Click(t.Controls().Toolbar1, "Print"); }},
                    Path{"Menu", [](CommandsTest& t) { t.Choose("mnuPrint"); }}),
    [](const testing::TestParamInfo<Path>& info) { return std::string(info.param.name); });

TEST_F(CommandsTest, AMissingPrintingProgramShowsTheWindowAgain) {
    // A failed start is reported on standard error and not in a dialog, so the text is captured
    // there and `person` must stay without messages.
    testing::internal::CaptureStderr();
    Click(Controls().Toolbar1, "Print");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("EXEFILE/../EXEFILE/TF40140"), std::string::npos) << said;
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(person.Messages().isEmpty());
}

// The payment program posts a payment while the screen waits; the screen then shows it.
TEST_F(CommandsTest, PaymentHandsOverWithTheStudentAndShowsWhatWasPosted) {
    Sibling("TF40120");
    qputenv("TF_STUB_DATABASE", db->Database().ConnectionText().toUtf8());
    // The stub runs this statement on the test's own database, which plays a clerk posting 3,000
    // in the payment program.
    qputenv("TF_STUB_SQL",
            "INSERT INTO TFT09 (BRANCH,CLASS_NO,FEE_YM,STUD_NO,FEE_WAY,PAY_SEQ,PAY_AMT) VALUES "
            "('01','C1','201106','S1','1','0001',3000)");
    ChooseClass();
    // The starting value, so that the 3,000 below can only come from reading again after the
    // hand-over.
    ASSERT_EQ(Controls().txtPAY_AMT_TOT->text(), QStringLiteral("0"));

    // Returns once the stub has ended and the screen has been read again, so the checks below need
    // no waiting.
    QTest::mouseClick(Controls().cmdTF40120, Qt::LeftButton);

    // The payment program gets the student number as a fifth argument after the four tokens.
    EXPECT_EQ(Started("TF40120"), QStringLiteral("demo|x|01|y|S1"));
    EXPECT_EQ(Controls().txtPAY_AMT_TOT->text(), QStringLiteral("3,000"));
    // 12,000 owed less 3,000 paid.
    EXPECT_EQ(Controls().txtGRAND_TOT->text(), QStringLiteral("9,000"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(person.Messages().isEmpty());
}

// One answer to the question about unsaved edits and its outcome. The stored and the shown remark
// are kept apart because after Cancel they differ: the edit is on screen but not in the database.
// The class view tests use the same rows.
struct PaymentCase {
    const char* name;
    MsgAnswer answer;
    bool started;
    QString stored;  // the remark stored afterwards
    QString shown;   // the remark shown afterwards
};

void PrintTo(const PaymentCase& c, std::ostream* out) {
    *out << c.name;
}

class PaymentQuestionTest : public CommandsTest, public testing::WithParamInterface<PaymentCase> {};

// The payment program works on what is stored: unsaved edits are saved first or given up, and
// the screen shows the stored lines afterwards.
TEST_P(PaymentQuestionTest, UnsavedEditsAreAskedAboutFirst) {
    Sibling("TF40120");
    ChooseClass();
    EditRemark();
    person.Answer(GetParam().answer);
    QTest::mouseClick(Controls().cmdTF40120, Qt::LeftButton);
    // value(0) gives an empty string when nothing was asked, so the check fails without an index
    // error.
    EXPECT_EQ(person.Texts().value(0), QStringLiteral("是否變更儲存??"));
    EXPECT_EQ(Started("TF40120").has_value(), GetParam().started);
    EXPECT_EQ(StoredRemark(), GetParam().stored);
    EXPECT_EQ(Controls().txtREMK->toPlainText(), GetParam().shown);
}

// Yes stores the edit before the program starts. No starts it too, and the reading afterwards
// replaces the edit on screen by what is stored. Cancel starts nothing and keeps the edit.
INSTANTIATE_TEST_SUITE_P(
    Answers, PaymentQuestionTest,
    testing::Values(PaymentCase{"Yes", MsgAnswer::Yes, true, "改過", "改過"},
                    PaymentCase{"No", MsgAnswer::No, true, "", ""},
                    PaymentCase{"Cancel", MsgAnswer::Cancel, false, "", "改過"}),
    [](const testing::TestParamInfo<PaymentCase>& info) { return std::string(info.param.name); });

// A Yes whose save did not complete stops the hand-over: the edits stay on screen.
TEST_F(CommandsTest, PaymentStopsWhenTheSaveAskedForIsRefused) {
    Sibling("TF40120");
    // Makes the save fail after the answer Yes: the first text is the question, the second the
    // refusal.
    PostPayment();
    ChooseClass();
    EditRemark();
    person.Answer(MsgAnswer::Yes);
    QTest::mouseClick(Controls().cmdTF40120, Qt::LeftButton);
    ASSERT_EQ(person.Texts().size(), 2);
    EXPECT_TRUE(person.Texts().at(1).startsWith(QStringLiteral("已有入帳資料,")));
    // The stub is linked, so a missing record means that the window held the start back and not
    // that the program was absent.
    EXPECT_EQ(Started("TF40120"), std::nullopt);
    EXPECT_EQ(Controls().txtREMK->toPlainText(), QStringLiteral("改過"));
    EXPECT_EQ(window->State().Changed, 1);
}

TEST_F(CommandsTest, PaymentWithoutAStudentStartsNothing) {
    Sibling("TF40120");
    // No class has been chosen, so there is no student number to hand over.
    QTest::mouseClick(Controls().cmdTF40120, Qt::LeftButton);
    EXPECT_EQ(Started("TF40120"), std::nullopt);
}

// The lines are read again even when nothing was started: they are what is stored.
TEST_F(CommandsTest, AMissingPaymentProgramIsNamedOnStandardErrorAndTheLinesAreReadAgain) {
    ChooseClass();
    // Drops the statements of ChooseClass so that the count below covers the reading after the
    // failed start alone.
    db->Db().statements.clear();
    testing::internal::CaptureStderr();
    QTest::mouseClick(Controls().cmdTF40120, Qt::LeftButton);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("EXEFILE/../EXEFILE/TF40120"), std::string::npos) << said;
    // The exact number pins down one full reading of the student. A query added to or taken from
    // that reading changes it.
    EXPECT_EQ(db->Db().statements.size(), 5);  // the month as stored, the fee lines, unlisted lines
    EXPECT_TRUE(person.Messages().isEmpty());
}

TEST_F(CommandsTest, TheExampleButtonRunsNothing) {
    // Both programs are linked so that a wrong start would leave a record; without the links the
    // two checks at the end could not fail.
    Sibling("TF40120");
    Sibling("TF40140");
    ChooseClass();
    db->Db().statements.clear();
    Click(Controls().Toolbar2, QStringLiteral("Example"));
    EXPECT_TRUE(db->Db().statements.isEmpty());
    EXPECT_TRUE(person.Messages().isEmpty());
    EXPECT_TRUE(ends.isEmpty());
    EXPECT_EQ(Started("TF40120"), std::nullopt);
    EXPECT_EQ(Started("TF40140"), std::nullopt);
}

// 查詢 only opens the find box: nothing is read, saved or started before a text is given.
TEST_F(CommandsTest, TheQueryButtonOpensTheFindBox) {
    Sibling("TF40120");
    Sibling("TF40140");
    ChooseClass();
    db->Db().statements.clear();
    // This button has no key of its own, so it is found as the first action of the toolbar without
    // one. Another action without a key placed ahead of it would be clicked in its place.
    Click(Controls().Toolbar1, QString());
    auto* box = window->findChild<QDialog*>(QStringLiteral("StudentFindBox"));
    ASSERT_NE(box, nullptr);
    // The command has returned with the box still open, so the box does not block the window until
    // it is closed.
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(db->Db().statements.isEmpty());
    EXPECT_TRUE(person.Messages().isEmpty());
    EXPECT_EQ(Started("TF40120"), std::nullopt);
    EXPECT_EQ(Started("TF40140"), std::nullopt);
}

// The overview works on what is stored and may change it: the screen is hidden meanwhile,
// hands over its month and class, and reads its student again afterwards.
TEST_F(CommandsTest, TheClassViewGetsTheMonthAndClassAndTheStudentIsReadAgain) {
    Sibling("TF40130");
    qputenv("TF_STUB_RECORD_ENV", "TF40130_FEE_YM,TF40130_CLASS_NO");
    // Preset to a wrong class: finding C1 in the stub's record shows that the window overwrites
    // the inherited value.
    qputenv("TF40130_CLASS_NO", "C9");  // the screen's own class, not the caller's, is handed on
    qputenv("TF_STUB_DATABASE", db->Database().ConnectionText().toUtf8());
    // The payment stands for a change made in the class view. The 3,000 shown at the end proves
    // that the student was read again.
    qputenv("TF_STUB_SQL",
            "INSERT INTO TFT09 (BRANCH,CLASS_NO,FEE_YM,STUD_NO,FEE_WAY,PAY_SEQ,PAY_AMT) VALUES "
            "('01','C1','201106','S1','1','0001',3000)");
    const QString release = root.filePath(QStringLiteral("release"));
    qputenv("TF_STUB_WAIT_FOR", QFile::encodeName(release));
    std::optional<bool> visibleMeanwhile;
    // Looks at the window while the stub waits, then creates the release file that lets the stub
    // end.
    QTimer::singleShot(50, [&] {
        visibleMeanwhile = window->isVisible();
        QFile(release).open(QIODevice::WriteOnly);
    });
    ChooseClass();

    Choose("mnuClassView");

    EXPECT_EQ(Started("TF40130"), QStringLiteral("demo|x|01|y"));
    EXPECT_EQ(Environment("TF40130"),
              (QStringList{"TF40130_FEE_YM=100/06", "TF40130_CLASS_NO=C1"}));
    EXPECT_EQ(visibleMeanwhile, false);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Controls().txtPAY_AMT_TOT->text(), QStringLiteral("3,000"));
    EXPECT_TRUE(person.Messages().isEmpty());
    EXPECT_TRUE(ends.isEmpty());
}

// An installation without the overview: the window comes back as after the overview's end.
TEST_F(CommandsTest, AMissingClassViewShowsTheWindowAgain) {
    ChooseClass();
    testing::internal::CaptureStderr();
    Choose("mnuClassView");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("EXEFILE/../EXEFILE/TF40130"), std::string::npos) << said;
    EXPECT_TRUE(window->isVisible());
    // The screen comes back with its student still chosen, although no program ran.
    EXPECT_EQ(Controls().txtSTUD_NO->text(), QStringLiteral("S1"));
    EXPECT_TRUE(person.Messages().isEmpty());
}

TEST_F(CommandsTest, TheClassViewIsNotStartedWhenTheSaveAskedForIsRefused) {
    Sibling("TF40130");
    // The payment makes the save fail, and the class view must then stay unstarted, as with the
    // payment program.
    PostPayment();
    ChooseClass();
    EditRemark();
    person.Answer(MsgAnswer::Yes);
    // Given from the menu, so the refusal has to stop the hand-over before the window is hidden;
    // it is still visible at the end.
    Choose("mnuClassView");
    ASSERT_EQ(person.Texts().size(), 2);
    EXPECT_TRUE(person.Texts().at(1).startsWith(QStringLiteral("已有入帳資料,")));
    EXPECT_EQ(Started("TF40130"), std::nullopt);
    EXPECT_EQ(Controls().txtREMK->toPlainText(), QStringLiteral("改過"));
    EXPECT_EQ(window->State().Changed, 1);
    EXPECT_TRUE(window->isVisible());
}

// Takes its rows from PaymentCase, since the question and its outcome are the same as for the
// payment button.
class ClassViewQuestionTest : public CommandsTest,
                              public testing::WithParamInterface<PaymentCase> {};

TEST_P(ClassViewQuestionTest, UnsavedEditsAreAskedAboutFirst) {
    Sibling("TF40130");
    ChooseClass();
    EditRemark();
    person.Answer(GetParam().answer);
    Choose("mnuClassView");
    EXPECT_EQ(person.Texts().value(0), QStringLiteral("是否變更儲存??"));
    // Depends on Sibling() above: without the link the record would be missing for any answer.
    EXPECT_EQ(Started("TF40130").has_value(), GetParam().started);
    EXPECT_EQ(StoredRemark(), GetParam().stored);
    EXPECT_EQ(Controls().txtREMK->toPlainText(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Answers, ClassViewQuestionTest,
                         testing::Values(PaymentCase{"Yes", MsgAnswer::Yes, true, "改過", "改過"},
                                         PaymentCase{"No", MsgAnswer::No, true, "", ""}),
                         [](const testing::TestParamInfo<PaymentCase>& info) {
                             return std::string(info.param.name);
                         });

class HelpTest : public CommandsTest, public testing::WithParamInterface<Path> {};

TEST_P(HelpTest, OpensTheDocumentWithTheDesktopsHandler) {
    const QString document = root.filePath(QStringLiteral("說明/") + HelpDocumentName());
    // Opening for writing creates an empty file, and the temporary QFile closes it at the end of
    // the statement. The window looks for the document on disk before it opens it.
    QFile(document).open(QIODevice::WriteOnly);
    DocumentHandler handler;
    // From here on QDesktopServices passes URLs of the scheme "file" to the handler's open slot,
    // so no real program is started.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &handler, "open");
    GetParam().use(*this);
    // One entry with the full local path: opened once, and from the folder next to EXEFILE.
    EXPECT_EQ(handler.opened, QList<QUrl>{QUrl::fromLocalFile(document)});
    EXPECT_TRUE(person.Messages().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Paths, HelpTest,
    testing::Values(Path{"Button", [](CommandsTest& t) { t.Click(t.Controls().Toolbar2, "Help"); }},
                    Path{"F1InAFeeCell",
                         [](CommandsTest& t) {
                             // Puts the focus in the grid first, so that F1 is pressed where a
                             // clerk would be typing amounts.
                             t.Controls().trg_TF40111_grid->setFocus();
                             QTest::keyClick(t.Controls().trg_TF40111_grid, Qt::Key_F1);
                         }},
                    Path{"F1InTheRemark",
                         [](CommandsTest& t) {
                             // The key is sent straight to the remark box: a text field must not
                             // swallow F1.
                             QTest::keyClick(t.Controls().txtREMK, Qt::Key_F1);
                         }}),
    [](const testing::TestParamInfo<Path>& info) { return std::string(info.param.name); });

TEST_F(CommandsTest, AMissingHelpDocumentIsNamed) {
    DocumentHandler handler;
    // Registered although nothing should be opened: an attempt to open the missing document would
    // show up in the handler's list.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &handler, "open");
    Click(Controls().Toolbar2, QStringLiteral("Help"));
    EXPECT_TRUE(handler.opened.isEmpty());
    ASSERT_EQ(person.Messages().size(), 1);
    EXPECT_TRUE(person.Messages().at(0).text.startsWith(QStringLiteral("找不到說明文件")));
    // The message ends with the path that was tried, including the folder 說明, so the person can
    // see where the document belongs.
    EXPECT_TRUE(
        person.Messages().at(0).text.endsWith(QStringLiteral("/說明/") + HelpDocumentName()));
}

// The offscreen desktop has no handler for documents, as a machine without a word processor.
TEST_F(CommandsTest, ADocumentNoHandlerOpensIsNamed) {
    // The file exists this time and no handler is registered, so the search succeeds and the
    // opening itself fails, which has a message of its own.
    QFile(root.filePath(QStringLiteral("說明/") + HelpDocumentName())).open(QIODevice::WriteOnly);
    Click(Controls().Toolbar2, QStringLiteral("Help"));
    ASSERT_EQ(person.Messages().size(), 1);
    EXPECT_TRUE(person.Messages().at(0).text.startsWith(QStringLiteral("無法開啟說明文件")));
    EXPECT_TRUE(person.Messages().at(0).text.contains(HelpDocumentName()));
}

}  // namespace

#include "CommandsTest.moc"

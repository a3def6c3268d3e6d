/*
 * Checks the call that starts a sibling program and waits for its end. A stub program, linked
 * under the sibling's name into a temporary folder, writes its process id and arguments to a file
 * there, and environment variables tell it where to record, what to wait for and how to exit. The
 * tests then compare that record with what was asked for, look for leftovers of the child process,
 * and send input to a window while the call is waiting.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "launcher/ProgramLauncher.h"

namespace {

// What the stub program recorded of its run: its process id and its arguments.
struct StubRun {
    // Stays 0 when no record was found, so a test can require a value above 0 as proof that the
    // stub ran.
    pid_t pid = 0;
    QStringList arguments;
};

class ProgramLauncherTest : public testing::Test {
  protected:
    // The child inherits this process's environment, so the variables have to be set before the
    // program is started.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        qputenv("TF_STUB_RECORD_DIR", QFile::encodeName(folder.path()));
    }
    // The variables belong to the whole process; a status or wait left over would change the
    // stub's run in the next test.
    void TearDown() override {
        for (const char* name : {"TF_STUB_RECORD_DIR", "TF_STUB_WAIT_FOR", "TF_STUB_STATUS"})
            qunsetenv(name);
    }

    // The stub under a name of its own in the test's folder.
    QString Stub(const QString& name) {
        const QString path = folder.filePath(name);
        EXPECT_TRUE(QFile::link(QStringLiteral(TF_STUB_PROGRAM), path));
        return path;
    }

    // The record holds the process id, the number of arguments, then one argument per line. The
    // count is needed because splitting at line ends cannot tell an empty last argument from the
    // end of the file: for "demo x 01 " it is 4, and the fourth one is empty.
    StubRun Recorded(const QString& name) {
        QFile file(folder.filePath(name + QStringLiteral(".args")));
        if (!file.open(QIODevice::ReadOnly)) return {};
        QStringList lines = QString::fromLocal8Bit(file.readAll()).split(u'\n');
        StubRun run{static_cast<pid_t>(lines.value(0).toInt()), {}};
        const int count = lines.value(1).toInt();
        run.arguments = lines.mid(2, count);
        EXPECT_EQ(run.arguments.size(), count);
        return run;
    }

    QTemporaryDir folder;
};

struct ArgumentCase {
    const char* name;
    QString text;
    QStringList tokens;
};

void PrintTo(const ArgumentCase& c, std::ostream* out) {
    *out << c.name;
}

// Tokens in failure output, each between brackets.
std::string Shown(const QStringList& tokens) {
    std::string shown;
    for (const QString& token : tokens) shown += '[' + token.toStdString() + ']';
    return shown;
}

class ArgumentTest : public ProgramLauncherTest,
                     public testing::WithParamInterface<ArgumentCase> {};

// The sibling receives exactly the tokens the text was joined from.
TEST_P(ArgumentTest, TheProgramReceivesTheTokensExactly) {
    const QString program = Stub(QStringLiteral("TF40140"));
    ASSERT_TRUE(RunAndWait(program, GetParam().text));
    EXPECT_EQ(Shown(Recorded(QStringLiteral("TF40140")).arguments), Shown(GetParam().tokens));
}

// Each single space separates two tokens, so two in a row enclose an empty one and a trailing
// space adds one at the end. An empty text is the exception: it means no arguments, not one empty
// argument.
INSTANTIATE_TEST_SUITE_P(
    Texts, ArgumentTest,
    testing::Values(ArgumentCase{"FourTokens", "demo x 01 y", {"demo", "x", "01", "y"}},
                    ArgumentCase{
                        "FiveTokens", "demo x 01 y 11500012", {"demo", "x", "01", "y", "11500012"}},
                    ArgumentCase{"EmptyToken", "demo  01 y", {"demo", "", "01", "y"}},
                    ArgumentCase{"TrailingEmptyToken", "demo x 01 ", {"demo", "x", "01", ""}},
                    ArgumentCase{"ChineseText", "王小明 學費 y", {"王小明", "學費", "y"}},
                    ArgumentCase{"NoArguments", "", {}}),
    [](const testing::TestParamInfo<ArgumentCase>& info) { return std::string(info.param.name); });

TEST_F(ProgramLauncherTest, AProgramThatCannotStartAnswersFalseAtOnce) {
    const QString missing = folder.filePath(QStringLiteral("EXEFILE/TF40120"));
    const QString notExecutable = folder.filePath(QStringLiteral("notes.txt"));
    QFile text(notExecutable);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.close();
    // Two ways to fail: no file at all, and a file that is there but has no execute permission.
    // The error output is captured anew for each path, so the line count covers one start.
    for (const QString& path : {missing, notExecutable}) {
        QElapsedTimer clock;
        clock.start();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(RunAndWait(path, QStringLiteral("demo x 01 y")));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_LT(clock.elapsed(), 1000);
        // One line, naming the path, so that an administrator learns why nothing happened.
        EXPECT_NE(said.find(path.toStdString()), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
}

// The still-active code of the suite's platform is an ordinary exit status here.
TEST_F(ProgramLauncherTest, AnExitStatusOf259IsAnEnd) {
    // On Linux the parent sees only the low eight bits of an exit code, so 259 arrives as 3.
    // Either way a non-zero status still counts as a completed run.
    qputenv("TF_STUB_STATUS", "259");
    EXPECT_TRUE(RunAndWait(Stub(QStringLiteral("TF40120")), QStringLiteral("demo x 01 y")));
    EXPECT_GT(Recorded(QStringLiteral("TF40120")).pid, 0);
}

TEST_F(ProgramLauncherTest, NothingOfTheChildIsLeftBehind) {
    // Listing the folder opens a descriptor of its own, but does so in both counts, so the
    // comparison still holds.
    const qsizetype openBefore = QDir(QStringLiteral("/proc/self/fd")).count();
    ASSERT_TRUE(RunAndWait(Stub(QStringLiteral("TF40120")), QStringLiteral("demo x 01 y")));
    const pid_t child = Recorded(QStringLiteral("TF40120")).pid;
    ASSERT_GT(child, 0);
    // Reaped: neither running nor a zombie, and nothing of it open here.
    EXPECT_EQ(kill(child, 0), -1);
    EXPECT_EQ(errno, ESRCH);
    // With WNOHANG, 0 would mean a child still running and its id a zombie collected only now; -1
    // means there is no such child left to wait for.
    EXPECT_EQ(waitpid(child, nullptr, WNOHANG), -1);
    EXPECT_EQ(QDir(QStringLiteral("/proc/self/fd")).count(), openBefore);
}

// A window that counts what reaches it.
class CountingButton : public QPushButton {
  public:
    int paints = 0;
    int keys = 0;
    bool closed = false;

  protected:
    void paintEvent(QPaintEvent* event) override {
        ++paints;
        QPushButton::paintEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        ++keys;
        QPushButton::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        closed = true;
        QPushButton::closeEvent(event);
    }
};

// While the sibling runs, clicks, keys and closing reach nothing, but the window paints.
TEST_F(ProgramLauncherTest, TheWindowTakesNoInputButPaintsWhileItWaits) {
    CountingButton window;
    int clicks = 0;
    QObject::connect(&window, &QPushButton::clicked, [&clicks] { ++clicks; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QString release = folder.filePath(QStringLiteral("release"));
    qputenv("TF_STUB_WAIT_FOR", QFile::encodeName(release));

    // Negative until the input has been sent; the poll below must not release the stub before
    // that.
    int paintsBefore = -1;
    // Queued now, but run only when events are processed, which happens inside RunAndWait. The
    // paint count is taken after the input and before the update request, so a higher count later
    // means a paint during the wait.
    QTimer::singleShot(0, &window, [&] {
        QTest::mouseClick(&window, Qt::LeftButton);
        QTest::keyClick(&window, Qt::Key_Space);
        window.close();
        paintsBefore = window.paints;
        window.update();
    });
    // The stub ends once the window has painted again.
    QTimer poll;
    // Creating the file lets the stub end, so the return of RunAndWait depends on the window
    // having painted while it waited.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (paintsBefore < 0 || window.paints == paintsBefore) return;
        QFile file(release);
        file.open(QIODevice::WriteOnly);
        poll.stop();
    });
    poll.start(5);
    ASSERT_TRUE(RunAndWait(Stub(QStringLiteral("TF40120")), QStringLiteral("demo")));

    EXPECT_GT(window.paints, paintsBefore);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(window.keys, 0);
    EXPECT_FALSE(window.closed);
    EXPECT_TRUE(window.isVisible());
    // Input reaches the window again afterwards.
    QTest::mouseClick(&window, Qt::LeftButton);
    // One click and not two: the click sent during the wait was dropped, not kept for later.
    EXPECT_EQ(clicks, 1);
}

}  // namespace

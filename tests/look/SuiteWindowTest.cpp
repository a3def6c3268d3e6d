#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QStatusBar>

#include "ScriptedDialogs.h"
#include "SuiteWindow.h"
#include "data/DbError.h"

namespace {

// A window of the suite whose handlers the test gives; it counts how often it showed its state
// and what the status panel held meanwhile.
class TestWindow : public SuiteWindow {
  public:
    explicit TestWindow(Dialogs& dialogs)
        : SuiteWindow(dialogs, QStringLiteral("frmTEST"), QStringLiteral("測試")) {}

    using SuiteWindow::Handle;
    StatusReport& Status() { return status_; }
    QString Panel() const { return StatusText().text(); }

    int shown = 0;

  private:
    void ShowState() override { ++shown; }
};

bool Hourglass() {
    return QGuiApplication::overrideCursor() &&
           QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

class SuiteWindowTest : public testing::Test {
  protected:
    ScriptedDialogs dialogs;
    TestWindow window{dialogs};
};

TEST_F(SuiteWindowTest, AHandlerRunsWithTheHourglassAndTheStateIsShownAfterIt) {
    bool busy = false;
    EXPECT_TRUE(window.Handle([&] { busy = Hourglass(); }));
    EXPECT_TRUE(busy);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(window.shown, 1);
    EXPECT_TRUE(dialogs.Messages().isEmpty());
}

// A handler the first one raises (a control's own signal, a box's commit) is not the person's.
TEST_F(SuiteWindowTest, NoHandlerStartsWhileAnotherRuns) {
    int inner = 0;
    bool nested = true;
    window.Handle([&] { nested = window.Handle([&] { ++inner; }); });
    EXPECT_FALSE(nested);
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(window.shown, 1);
}

TEST_F(SuiteWindowTest, AnErrorOfTheDatabaseStopsTheHandlerAndIsShownOnce) {
    bool after = false;
    EXPECT_FALSE(window.Handle([&] {
        window.Status().ReportStatus(QStringLiteral("查詢中...請稍待..."));
        throw DbError(-2147217900, QStringLiteral("no such table: TFT08"));
        after = true;
    }));
    EXPECT_FALSE(after);
    ASSERT_EQ(dialogs.Messages().size(), 1);
    EXPECT_TRUE(dialogs.Messages().front().text.contains(u"no such table: TFT08"));
    EXPECT_EQ(window.Panel(), QString());  // the status text does not outlive the handler
    EXPECT_EQ(window.shown, 1);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The window takes the next handler.
    EXPECT_TRUE(window.Handle([] {}));
}

// Work reported through the status seam shows the pointer until the outermost work has ended.
TEST_F(SuiteWindowTest, TheLogicsWorkShowsTheBusyPointerNested) {
    {
        const StatusReport::Working outer(window.Status());
        EXPECT_TRUE(Hourglass());
        { const StatusReport::Working inner(window.Status()); }
        EXPECT_TRUE(Hourglass());
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(SuiteWindowTest, TheStatusTextStandsInTheFirstPanelOfTheStatusBar) {
    window.Status().ReportStatus(QStringLiteral("存檔完畢..."));
    EXPECT_EQ(window.statusBar()->findChild<QLabel*>(QStringLiteral("stbStatus_Panel1"))->text(),
              QStringLiteral("存檔完畢..."));
    EXPECT_EQ(window.centralWidget()->objectName(), QStringLiteral("frmTEST_client"));
}

}  // namespace

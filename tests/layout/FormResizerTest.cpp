/*
 * Checks the scaling of a hand-placed form when its window changes size. A sample window is built,
 * the resizer records its starting layout, and each resize is followed by an explicit call that
 * moves and sizes the controls and table columns by the ratio of new to last accepted size. The
 * resizer keeps its sizes in twips, and most tests give it a fixed 15 twips per pixel so that the
 * expected pixels do not depend on the screen. Sizes below the start and minimised windows must
 * leave the layout and the remembered size as they are.
 */
#include "FormResizer.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <memory>

namespace {

// Reads the real section sizes from the header, so rounding and minimum widths show up in the
// comparison.
QList<int> ColumnWidths(const QTableView& table) {
    QList<int> widths;
    for (int i = 0; i < table.horizontalHeader()->count(); ++i)
        widths.append(table.horizontalHeader()->sectionSize(i));
    return widths;
}

// A small window built like the fee screen: controls placed by hand on the central widget, a
// frame with controls of its own, a combo, a table view with set column widths, two controls
// parked off to the left, the two toolbars placed by hand, a menu bar and a status bar.
struct DesignWindow {
    // Owns the whole tree: central becomes its child in the constructor, and the other widgets
    // hang below central. The plain pointers are therefore never deleted here.
    QMainWindow window;
    QWidget* central = new QWidget;
    QLineEdit* edit = new QLineEdit(central);
    QGroupBox* frame = new QGroupBox(central);
    QLabel* label = new QLabel(frame);
    QComboBox* combo = new QComboBox(frame);
    QTableView* table = new QTableView(central);
    QStandardItemModel model{4, 3};
    QLineEdit* parked = new QLineEdit(central);
    QLineEdit* halfParked = new QLineEdit(central);
    QFrame* line = new QFrame(central);
    QLabel* namedStatus = new QLabel(central);
    QToolBar* toolbar1 = new QToolBar(central);
    QToolBar* toolbar2 = new QToolBar(central);
    QWidget* laidOutPanel = new QWidget(central);
    QPushButton* laidOutButton = new QPushButton(laidOutPanel);

    DesignWindow() {
        window.setCentralWidget(central);
        window.setMenuBar(new QMenuBar);
        window.menuBar()->addMenu("檔案");
        window.setStatusBar(new QStatusBar);
        edit->setGeometry(10, 20, 100, 24);
        frame->setGeometry(200, 40, 300, 200);
        label->setGeometry(10, 30, 80, 20);
        combo->setGeometry(10, 60, 120, 24);
        table->setGeometry(10, 250, 400, 100);
        table->setModel(&model);
        // Keeps every column at the width it is given. A stretched last section would follow the
        // view's width, and a larger minimum could raise narrow columns such as the 40 pixels of
        // the density test.
        table->horizontalHeader()->setStretchLastSection(false);
        table->horizontalHeader()->setMinimumSectionSize(1);
        table->horizontalHeader()->resizeSection(0, 100);
        table->horizontalHeader()->resizeSection(1, 150);
        table->horizontalHeader()->resizeSection(2, 50);
        parked->setGeometry(-5000, 10, 50, 20);      // at -75000 twips
        halfParked->setGeometry(-4000, 10, 50, 20);  // 15000 twips right of the parking place
        // A horizontal line and a label with a status bar's object name: both are placed by hand
        // like the rest, yet the resizer has to pass over them.
        line->setFrameShape(QFrame::HLine);
        line->setGeometry(0, 240, 500, 3);
        namedStatus->setObjectName("stbStatus");
        namedStatus->setGeometry(0, 360, 300, 20);
        toolbar1->setGeometry(0, 0, 300, 30);
        toolbar2->setGeometry(310, 0, 200, 30);
        // The panel has a place set by hand while its button is placed by a layout, so the two
        // fall under different rules when the window is scaled.
        laidOutPanel->setGeometry(420, 250, 100, 40);
        (new QHBoxLayout(laidOutPanel))->addWidget(laidOutButton);
        window.resize(600, 400);
    }
};

class FormResizerTest : public testing::Test {
  protected:
    DesignWindow w;
    // Keeps references into w, which is declared first and so is built before the resizer and
    // destroyed after it. The fixed 15 twips per pixel match a screen of 96 dpi.
    FormResizer resizer{w.window, w.toolbar1, w.toolbar2, [](const QWidget&) {
                            return TwipsPerPixel{15.0, 15.0};
                        }};

    // The new size has to be set before the call, which takes no size and works from the window's
    // current one.
    void ResizeTo(int width, int height) {
        w.window.resize(width, height);
        resizer.ResizeFormControls();
    }
};

// The window size to scale to and the geometry each control must then have, in pixels relative to
// its parent. That is why the label and combo inside the frame scale by the same factors as the
// frame itself.
struct RescaleCase {
    const char* name;
    QSize size;
    QRect edit, frame, label, combo, table, parked, halfParked;
    QList<int> columns;
    friend void PrintTo(const RescaleCase& c, std::ostream* os) { *os << c.name; }
};

class FormResizerRescale : public FormResizerTest,
                           public testing::WithParamInterface<RescaleCase> {};

TEST_P(FormResizerRescale, ScalesEveryPlacedControlAndEveryColumn) {
    const RescaleCase& c = GetParam();
    resizer.InitFormResize();
    ResizeTo(c.size.width(), c.size.height());

    EXPECT_EQ(w.edit->geometry(), c.edit);
    EXPECT_EQ(w.frame->geometry(), c.frame);
    EXPECT_EQ(w.label->geometry(), c.label);
    EXPECT_EQ(w.combo->geometry(), c.combo);
    EXPECT_EQ(w.table->geometry(), c.table);
    EXPECT_EQ(w.parked->geometry(), c.parked);
    EXPECT_EQ(w.halfParked->geometry(), c.halfParked);
    EXPECT_EQ(ColumnWidths(*w.table), c.columns);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FormResizerRescale,
                         testing::Values(RescaleCase{"SameSize",
                                                     {600, 400},
                                                     {10, 20, 100, 24},
                                                     {200, 40, 300, 200},
                                                     {10, 30, 80, 20},
                                                     {10, 60, 120, 24},
                                                     {10, 250, 400, 100},
                                                     {-5000, 10, 50, 20},
                                                     {-4000, 10, 50, 20},
                                                     {100, 150, 50}},
                                         RescaleCase{"TenPercentWider",
                                                     {660, 400},
                                                     {11, 20, 110, 24},
                                                     {220, 40, 330, 200},
                                                     {11, 30, 88, 20},
                                                     {11, 60, 132, 24},
                                                     {11, 250, 440, 100},
                                                     {-5000, 10, 55, 20},
                                                     {-3900, 10, 55, 20},
                                                     {110, 165, 55}},
                                         // Only the height changes: tops and heights follow, combo
                                         // heights and columns stay.
                                         RescaleCase{"TwentyPercentTaller",
                                                     {600, 480},
                                                     {10, 24, 100, 29},
                                                     {200, 48, 300, 240},
                                                     {10, 36, 80, 24},
                                                     {10, 72, 120, 24},
                                                     {10, 300, 400, 120},
                                                     {-5000, 12, 50, 24},
                                                     {-4000, 12, 50, 24},
                                                     {100, 150, 50}},
                                         RescaleCase{"Doubled",
                                                     {1200, 800},
                                                     {20, 40, 200, 48},
                                                     {400, 80, 600, 400},
                                                     {20, 60, 160, 40},
                                                     {20, 120, 240, 24},
                                                     {20, 500, 800, 200},
                                                     {-5000, 20, 100, 40},
                                                     {-3000, 20, 100, 40},
                                                     {200, 300, 100}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormResizerTest, LeavesBarsMenusLinesAndLaidOutControlsAlone) {
    const QRect line = w.line->geometry();
    const QRect named = w.namedStatus->geometry();
    const QRect panel = w.laidOutPanel->geometry();
    const int toolbarHeight = w.toolbar1->height();
    resizer.InitFormResize();
    // Makes the layout place the button now. Otherwise the recorded geometry would be the one the
    // button had before any layout ran.
    w.laidOutPanel->layout()->activate();
    const QRect button = w.laidOutButton->geometry();

    ResizeTo(660, 480);

    EXPECT_EQ(w.line->geometry(), line);
    EXPECT_EQ(w.namedStatus->geometry(), named);
    EXPECT_EQ(w.laidOutButton->geometry(), button);
    EXPECT_EQ(w.toolbar1->height(), toolbarHeight);
    EXPECT_EQ(w.toolbar2->height(), toolbarHeight);
    EXPECT_EQ(w.toolbar2->width(), 200);
    // The panel itself is placed by hand and scales; only what its layout holds is left alone.
    EXPECT_EQ(w.laidOutPanel->geometry(), QRect(462, 300, 110, 48));
    EXPECT_NE(panel, w.laidOutPanel->geometry());
}

TEST_F(FormResizerTest, RefitsTheToolbarsToTheWindowWidth) {
    resizer.InitFormResize();
    ResizeTo(660, 400);
    // Toolbar1: 9900 − 3000 + 50 twips = 463 px; Toolbar2 starts 10 twips after it.
    EXPECT_EQ(w.toolbar1->geometry(), QRect(0, 0, 463, 30));
    EXPECT_EQ(w.toolbar2->geometry(), QRect(464, 0, 200, 30));
}

TEST_F(FormResizerTest, DoesNothingBeforeItIsSetUp) {
    ResizeTo(660, 480);
    EXPECT_EQ(w.edit->geometry(), QRect(10, 20, 100, 24));
    EXPECT_EQ(w.toolbar1->width(), 300);
    // The state holds no size until InitFormResize has run, so there is nothing to scale from and
    // a rescale leaves everything in place.
    EXPECT_EQ(resizer.State().LastHeight, 0);
}

TEST_F(FormResizerTest, IgnoresAMinimisedWindowAndRestoresWithoutChange) {
    resizer.InitFormResize();
    ResizeTo(660, 400);
    const QRect edit = w.edit->geometry();
    const QList<int> columns = ColumnWidths(*w.table);

    w.window.setWindowState(Qt::WindowMinimized);
    // The size given while minimised must not be remembered. If it were, the return to 660 × 400
    // would scale by 660/900 and shrink the controls.
    ResizeTo(900, 700);
    EXPECT_EQ(w.edit->geometry(), edit);
    EXPECT_EQ(resizer.State().LastWidth, 660 * 15);

    w.window.setWindowState(Qt::WindowNoState);
    // The same size as the last accepted one, so the factor is 1 and nothing moves.
    ResizeTo(660, 400);
    EXPECT_EQ(w.edit->geometry(), edit);
    EXPECT_EQ(ColumnWidths(*w.table), columns);
}

TEST_F(FormResizerTest, NeverLaysOutBelowTheStartingSize) {
    resizer.InitFormResize();
    ResizeTo(660, 440);

    // The height has grown, but one side below the start is enough to refuse the whole rescale:
    // neither the height nor the toolbars follow, and the last size stays 660 × 440.
    ResizeTo(500, 500);  // narrower than at the start
    EXPECT_EQ(w.edit->geometry(), QRect(11, 22, 110, 26));
    EXPECT_EQ(resizer.State().LastWidth, 660 * 15);
    EXPECT_EQ(w.toolbar1->width(), 463);

    // The width is back at the starting 600, which is allowed; here the height alone causes the
    // refusal.
    ResizeTo(600, 380);  // lower than at the start
    EXPECT_EQ(w.edit->geometry(), QRect(11, 22, 110, 26));

    // Growing back scales from the last accepted size, 660 × 440.
    ResizeTo(1320, 880);
    // Both factors are 2. The height shows that the unrounded value is carried along: 24 × 1.1 =
    // 26.4 doubles to 52.8 and rounds to 53, while the displayed 26 would have given 52.
    EXPECT_EQ(w.edit->geometry(), QRect(22, 44, 220, 53));
}

// Rounding each step to whole pixels would walk the controls away from their places.
TEST_F(FormResizerTest, ManySmallResizesEndWhereOneResizeWould) {
    resizer.InitFormResize();
    // Up to 700 × 433 in steps of one pixel, then down in steps of seven. The way down stops at
    // 601, so the last call is needed to reach the starting size exactly.
    for (int width = 601; width <= 700; ++width) ResizeTo(width, 400 + (width - 600) / 3);
    for (int width = 699; width >= 600; width -= 7) ResizeTo(width, 400);
    ResizeTo(600, 400);

    EXPECT_EQ(w.edit->geometry(), QRect(10, 20, 100, 24));
    EXPECT_EQ(w.label->geometry(), QRect(10, 30, 80, 20));
    EXPECT_EQ(w.table->geometry(), QRect(10, 250, 400, 100));
    EXPECT_EQ(w.halfParked->geometry(), QRect(-4000, 10, 50, 20));
    EXPECT_EQ(ColumnWidths(*w.table), (QList<int>{100, 150, 50}));
}

TEST_F(FormResizerTest, AControlTheProgramMovedScalesFromItsNewPlace) {
    resizer.InitFormResize();
    ResizeTo(660, 400);
    // After the first rescale the edit stood at 11 with a width of 110. The resizer must notice
    // that the geometry is no longer its own and start from the new values, or the remembered ones
    // would bring the edit back to its old place.
    w.edit->setGeometry(50, 20, 100, 24);
    w.table->horizontalHeader()->resizeSection(1, 60);

    ResizeTo(1320, 400);
    EXPECT_EQ(w.edit->geometry(), QRect(100, 20, 200, 24));
    // Only the middle column was changed, so only it starts anew: 60 doubles to 120, while 110 and
    // 55 double to 220 and 110.
    EXPECT_EQ(ColumnWidths(*w.table), (QList<int>{220, 120, 110}));
}

TEST_F(FormResizerTest, FirstRescaleCorrectsForTheScreenDensity) {
    // 120 dpi: 12 twips per pixel, so the first rescale shrinks the layout to 12/15.
    FormResizer dense{w.window, nullptr, nullptr, [](const QWidget&) {
                          return TwipsPerPixel{12.0, 12.0};
                      }};
    dense.InitFormResize();
    // The correction is still pending after the set-up and is used up by the first rescale. The
    // smallest width is kept in twips at this density, 600 × 12 = 7200.
    EXPECT_TRUE(dense.State().FirstResize);
    EXPECT_EQ(dense.State().MinWidth, 600 * 12);

    w.window.resize(600, 400);
    dense.ResizeFormControls();
    EXPECT_FALSE(dense.State().FirstResize);
    // All four values shrink by 0.8 although the window's size is unchanged: 10, 20, 100 and 24
    // become 8, 16, 80 and 19.2, which rounds to 19.
    EXPECT_EQ(w.edit->geometry(), QRect(8, 16, 80, 19));
    EXPECT_EQ(ColumnWidths(*w.table), (QList<int>{80, 120, 40}));

    w.window.resize(600, 400);  // later rescales are not corrected again
    dense.ResizeFormControls();
    EXPECT_EQ(w.edit->geometry(), QRect(8, 16, 80, 19));
}

// An inch has 1440 twips, so twips per pixel times dots per inch must give 1440 on whatever screen
// the test runs: 15 at 96 dpi, 12 at 120.
TEST(FormResizerScreen, TwipsPerPixelFollowTheLogicalDpi) {
    QWidget window;
    const QScreen* screen = window.screen();
    ASSERT_NE(screen, nullptr);
    const TwipsPerPixel tpp = FormResizer::ScreenTwipsPerPixel(window);
    EXPECT_DOUBLE_EQ(tpp.x * screen->logicalDotsPerInchX(), 1440.0);
    EXPECT_DOUBLE_EQ(tpp.y * screen->logicalDotsPerInchY(), 1440.0);
}

TEST(FormResizerScreen, CenterFormPutsTheWindowInTheMiddleOfItsScreen) {
    QWidget window;
    window.resize(300, 200);
    window.move(0, 0);
    EXPECT_TRUE(FormResizer::CenterForm(window));
    const QRect screen = window.screen()->geometry();
    // One pixel of difference is allowed, because the centre of a rectangle with an even side
    // falls between two pixels and is rounded. The frame is measured, not just the area inside it.
    EXPECT_LE(std::abs(window.frameGeometry().center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(window.frameGeometry().center().y() - screen.center().y()), 1);
}

}  // namespace

#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <functional>

class QToolBar;
class QWidget;

// How many twips one pixel of the window's screen is, per axis (15 at 96 dpi).
struct TwipsPerPixel {
    double x = 15.0;
    double y = 15.0;
};

// Window sizes in twips at the last accepted rescale and when the window was set up.
struct ResizeState {
    qint32 LastHeight = 0;  // 0 until InitFormResize: resize events do nothing before it
    qint32 LastWidth = 0;
    qint32 MinHeight = 0;
    qint32 MinWidth = 0;
    bool FirstResize = false;
};

// Keeps a window laid out at a fixed design size in proportion to its current size: every
// control placed by hand (also those inside group boxes) and every column of a table view
// grows and moves with the window; toolbars, the status bar and menus are left alone, but the
// two toolbars are re-fitted to the width. Never lays out below the size the window had when
// InitFormResize ran.
//
// Controls that a QLayout manages are not moved (their layout does that). The window's central
// widget counts as managed; its children are controls. Toolbar1 and Toolbar2 must be placed by
// hand, not given to QMainWindow::addToolBar, or the main window's layout undoes the re-fit.
//
// Wiring: call CenterForm and InitFormResize while the window loads (after its grids are set
// up), and ResizeFormControls from every resize event of the window.
class FormResizer {
  public:
    using TwipsSource = std::function<TwipsPerPixel(const QWidget& window)>;

    // The window and its two toolbars must outlive the resizer; either toolbar may be null.
    explicit FormResizer(QWidget& window, QToolBar* toolbar1 = nullptr,
                         QToolBar* toolbar2 = nullptr, TwipsSource twips = ScreenTwipsPerPixel);

    // 1440 / the logical dpi of the screen the window is on.
    static TwipsPerPixel ScreenTwipsPerPixel(const QWidget& window);

    // Puts the window in the middle of its screen. Always true.
    static bool CenterForm(QWidget& window);

    void InitFormResize();
    void ResizeFormControls();

    const ResizeState& State() const { return state_; }

  private:
    // Where a control is meant to be, in twips, unrounded: each rescale multiplies these, so
    // the rounding to whole pixels never accumulates over many resizes.
    struct Placement {
        QPointer<QWidget> widget;
        QRectF twips;
        QList<double> columnTwips;  // table views: one entry per header section
    };

    void RefitToolbars(qint32 windowWidth);
    void RescaleChildren(QWidget& container, double rx, double ry);
    void Rescale(QWidget& control, double rx, double ry);
    void RescaleColumns(QWidget& control, Placement& placement, double rx);
    Placement& PlacementOf(QWidget& control);
    qint32 WindowWidth() const;
    qint32 WindowHeight() const;

    QWidget& window_;
    QPointer<QToolBar> toolbar1_;
    QPointer<QToolBar> toolbar2_;
    TwipsSource twipsSource_;
    TwipsPerPixel twips_;
    ResizeState state_;
    QHash<const QWidget*, Placement> placements_;
};

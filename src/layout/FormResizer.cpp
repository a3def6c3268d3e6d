/*
 * Scales hand-placed controls by the ratio of the window's present size to its size at the last
 * accepted rescale. InitFormResize records the starting size and the twips per pixel; each
 * ResizeFormControls then re-fits the toolbars, walks the child widgets and stores the new size as
 * the base of the next ratio. Each control's unrounded place is kept in twips between calls, and
 * is read afresh from the widget when the two no longer agree.
 */
#include "FormResizer.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <cmath>

namespace {

// Controls further left than this are parked out of sight; they keep their parking place.
constexpr double ParkedLeftLimit = -20000.0;
// Origin from which a parked control's offset is scaled, so that growth does not carry it back
// into view.
constexpr double ParkingPlace = -75000.0;
// The twips per pixel the window was designed at.
constexpr double DesignTwipsPerPixel = 15.0;
constexpr double TwipsPerInch = 1440.0;

// Rounds each of the four numbers on its own; the unrounded twips stay with the caller.
QRect ToPixels(const QRectF& twips, const TwipsPerPixel& tpp) {
    return QRect(qRound(twips.x() / tpp.x), qRound(twips.y() / tpp.y),
                 qRound(twips.width() / tpp.x), qRound(twips.height() / tpp.y));
}

QRectF ToTwips(const QRect& pixels, const TwipsPerPixel& tpp) {
    return QRectF(pixels.x() * tpp.x, pixels.y() * tpp.y, pixels.width() * tpp.x,
                  pixels.height() * tpp.y);
}

bool IsLine(const QWidget& widget) {
    const auto* frame = qobject_cast<const QFrame*>(&widget);
    return frame && (frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine);
}

// Toolbars, the status bar, menus and lines keep their place and size.
bool IsLeftAlone(const QWidget& widget) {
    return qobject_cast<const QToolBar*>(&widget) || qobject_cast<const QStatusBar*>(&widget) ||
           qobject_cast<const QMenuBar*>(&widget) || qobject_cast<const QMenu*>(&widget) ||
           IsLine(widget) || widget.objectName() == u"stbStatus" ||
           widget.objectName() == u"ImageList3";
}

// Searches nested layouts too, since a widget in an inner layout still has the outer layout's
// widget as its parent.
bool LayoutHolds(const QLayout& layout, const QWidget& widget) {
    for (int i = 0; i < layout.count(); ++i) {
        QLayoutItem* item = layout.itemAt(i);
        if (item->widget() == &widget) return true;
        if (item->layout() && LayoutHolds(*item->layout(), widget)) return true;
    }
    return false;
}

// A widget a layout places: moving it by hand would be undone at the next layout pass.
bool IsLaidOut(const QWidget& widget) {
    const QWidget* parent = widget.parentWidget();
    // The central widget is placed by the main window itself, so it counts as laid out without a
    // search of the layout.
    if (const auto* main = qobject_cast<const QMainWindow*>(parent))
        if (main->centralWidget() == &widget) return true;
    return parent && parent->layout() && LayoutHolds(*parent->layout(), widget);
}

// Group boxes and plain panels hold controls of their own; the children of every other
// widget (a table's viewport, a combo's editor) are its inner parts.
bool HoldsControls(const QWidget& widget) {
    // The exact class is compared for plain widgets and frames because a cast would also accept
    // their subclasses: a QLabel is a QFrame, and a table view is one too.
    const QMetaObject* kind = widget.metaObject();
    return qobject_cast<const QGroupBox*>(&widget) || kind == &QWidget::staticMetaObject ||
           kind == &QFrame::staticMetaObject;
}

}  // namespace

FormResizer::FormResizer(QWidget& window, QToolBar* toolbar1, QToolBar* toolbar2, TwipsSource twips)
    : window_(window), toolbar1_(toolbar1), toolbar2_(toolbar2), twipsSource_(std::move(twips)) {}

// At 96 dpi this gives 1440 / 96 = 15 twips per pixel, at 120 dpi 12. Without a screen the default
// of 15 on both axes is returned.
TwipsPerPixel FormResizer::ScreenTwipsPerPixel(const QWidget& window) {
    const QScreen* screen = window.screen();
    if (!screen) return {};
    return {TwipsPerInch / screen->logicalDotsPerInchX(),
            TwipsPerInch / screen->logicalDotsPerInchY()};
}

// Centres the outer frame, title bar included, on the whole screen; the screen's own origin is
// added because on a second monitor it need not be 0.
bool FormResizer::CenterForm(QWidget& window) {
    if (const QScreen* screen = window.screen()) {
        const QRect area = screen->geometry();
        const QRect frame = window.frameGeometry();
        window.move(area.x() + (area.width() - frame.width()) / 2,
                    area.y() + (area.height() - frame.height()) / 2);
    }
    return true;
}

qint32 FormResizer::WindowWidth() const {
    return static_cast<qint32>(std::lround(window_.width() * twips_.x));
}

qint32 FormResizer::WindowHeight() const {
    return static_cast<qint32>(std::lround(window_.height() * twips_.y));
}

// The twips must be read first, since both window sizes are computed from them. Forgetting the
// placements makes every control start again from its present geometry.
void FormResizer::InitFormResize() {
    twips_ = twipsSource_(window_);
    state_.LastHeight = state_.MinHeight = WindowHeight();
    state_.LastWidth = state_.MinWidth = WindowWidth();
    state_.FirstResize = true;
    placements_.clear();
}

void FormResizer::ResizeFormControls() {
    if (state_.LastHeight == 0 || state_.LastWidth == 0) return;
    if (window_.isMinimized()) return;
    const qint32 height = WindowHeight();
    const qint32 width = WindowWidth();
    // A size below the minimum on either axis leaves the last sizes untouched, so the next
    // accepted resize covers the whole change since then.
    if (height < state_.MinHeight || width < state_.MinWidth) return;

    RefitToolbars(width);
    // The ratio is to the last accepted size, not the first: from 6000 to 7500 twips gives 1.25,
    // and a further step to 9000 gives 1.2.
    double ry = static_cast<double>(height) / state_.LastHeight;
    double rx = static_cast<double>(width) / state_.LastWidth;
    // Only the first rescale also corrects for a screen that differs from the design's: at 12
    // twips per pixel the factor is multiplied by 12 / 15 = 0.8, at 15 it is unchanged.
    if (state_.FirstResize) {
        state_.FirstResize = false;
        ry *= twips_.y / DesignTwipsPerPixel;
        rx *= twips_.x / DesignTwipsPerPixel;
    }
    // Entries of destroyed controls are dropped before the walk, as a new widget may be given the
    // same address as key.
    placements_.removeIf([](const auto& entry) { return entry.value().widget.isNull(); });
    RescaleChildren(window_, rx, ry);
    state_.LastHeight = height;
    state_.LastWidth = width;
}

void FormResizer::RefitToolbars(qint32 windowWidth) {
    if (!toolbar1_ || !toolbar2_) return;
    // At 15 twips per pixel, a window of 9000 twips and a second toolbar of 100 pixels give 9000 -
    // 1500 + 50 = 7550, so the first becomes 503 pixels wide. Its width is then read back, because
    // a size limit may have changed it, and the second goes to 503 * 15 + 10 = 7555 twips, pixel
    // 504.
    const double width1 = windowWidth - toolbar2_->width() * twips_.x + 50;
    toolbar1_->resize(qRound(width1 / twips_.x), toolbar1_->height());
    const double left2 = toolbar1_->width() * twips_.x + 10;
    toolbar2_->move(qRound(left2 / twips_.x), toolbar2_->y());
}

// The same factors serve at every depth because a child's position is relative to its parent. A
// container that a layout places is not moved itself, but its children are still visited.
void FormResizer::RescaleChildren(QWidget& container, double rx, double ry) {
    for (QObject* child : container.children()) {
        auto* control = qobject_cast<QWidget*>(child);
        if (!control || control->isWindow() || IsLeftAlone(*control)) continue;
        if (!IsLaidOut(*control)) Rescale(*control, rx, ry);
        if (HoldsControls(*control)) RescaleChildren(*control, rx, ry);
    }
}

void FormResizer::Rescale(QWidget& control, double rx, double ry) {
    Placement& placement = PlacementOf(control);
    const QRectF& was = placement.twips;
    // Only the offset from the parking place is scaled: with a factor of 2, a control at -73800
    // goes to -72600, where plain scaling would give -147600.
    const double left =
        was.x() < ParkedLeftLimit ? (was.x() - ParkingPlace) * rx + ParkingPlace : was.x() * rx;
    // A combo box keeps its height, though its top still moves with the window.
    const bool keepsHeight = qobject_cast<QComboBox*>(&control) != nullptr;
    placement.twips = QRectF(left, was.y() * ry, was.width() * rx,
                             keepsHeight ? was.height() : was.height() * ry);
    control.setGeometry(ToPixels(placement.twips, twips_));
    RescaleColumns(control, placement, rx);
}

void FormResizer::RescaleColumns(QWidget& control, Placement& placement, double rx) {
    const auto* table = qobject_cast<QTableView*>(&control);
    if (!table) return;
    QHeaderView* header = table->horizontalHeader();
    QList<double>& columns = placement.columnTwips;
    // A changed number of sections discards the stored widths; the zeros differ from any visible
    // width, so the loop takes up the present ones.
    if (columns.size() != header->count()) columns = QList<double>(header->count(), 0.0);
    for (int i = 0; i < header->count(); ++i) {
        // A hidden section reports size 0, which would overwrite its stored width.
        if (header->isSectionHidden(i)) continue;
        // A width that someone else changed since the last rescale is taken as it now is.
        if (qRound(columns[i] / twips_.x) != header->sectionSize(i))
            columns[i] = header->sectionSize(i) * twips_.x;
        columns[i] *= rx;
        header->resizeSection(i, qRound(columns[i] / twips_.x));
    }
}

FormResizer::Placement& FormResizer::PlacementOf(QWidget& control) {
    // A missing key inserts an empty placement, whose null widget pointer makes the test below
    // treat the control as new.
    Placement& placement = placements_[&control];
    // A new control, or one that the program moved since the last rescale, starts from where
    // it now is.
    if (placement.widget != &control || ToPixels(placement.twips, twips_) != control.geometry()) {
        placement.widget = &control;
        placement.twips = ToTwips(control.geometry(), twips_);
    }
    return placement;
}

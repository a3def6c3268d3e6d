/*
 * Places the code list under a grid cell, with the position worked out in twips by PlacePicker,
 * and turns keys, double-clicks and loss of focus into three signals. Enter and a double-click
 * both end in Choose, which keeps choosing_ true while chosen is being handled; focusOutEvent
 * reads that flag to tell a taken row from a list simply left. Escape only emits dismissed: the
 * hiding here happens when the focus goes. A model must be set before OpenUnder runs.
 */
#include "PickerView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScopedValueRollback>

#include "PickerModel.h"
#include "PickerPlacement.h"

namespace {

// 15 twips make a pixel, as at 96 dots per inch: 20 pixels are 300 twips.
double Twips(int pixels) {
    return pixels * 15.0;
}

int Pixels(double twips) {
    return qRound(twips / 15.0);
}

}  // namespace

PickerView::PickerView(QWidget* parent) : QTableView(parent) {
    verticalHeader()->hide();
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectRows);
    setEditTriggers(NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setShowGrid(false);
    setWordWrap(false);
}

void PickerView::OpenUnder(const QTableView& grid, int buttonColumn, int hiddenColumnTwips) {
    const QWidget& frame = *grid.parentWidget();
    const int c = buttonColumn;
    // Set before the placement, which is worked out from this row height.
    verticalHeader()->setDefaultSectionSize(grid.verticalHeader()->defaultSectionSize());
    // The row passed on is counted from the first row in sight: current row 7 with row 5 at the
    // top gives 2.
    const PickerPlacement place = PlacePicker({
        Twips(frame.x()),
        Twips(frame.y()),
        Twips(grid.x()),
        Twips(grid.y()),
        double(hiddenColumnTwips),
        Twips(grid.columnWidth(c)),
        Twips(grid.columnWidth(c + 1)),
        Twips(grid.rowHeight(0)),
        grid.currentIndex().row() - grid.rowAt(0),
        model()->rowCount(),
        Twips(verticalHeader()->defaultSectionSize()),
    });
    setGeometry(Pixels(place.left), Pixels(place.top), Pixels(place.width), Pixels(place.height));
    setColumnHidden(PickerModel::Hidden, true);
    setColumnWidth(PickerModel::Code, Pixels(place.codeWidth));
    setVerticalScrollBarPolicy(place.scrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setCurrentIndex(model()->index(0, PickerModel::Code));
    raise();
    show();
    setFocus();
}

void PickerView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Choose();
            return;
        case Qt::Key_Escape:
            emit dismissed();
            return;
        default:
            QTableView::keyPressEvent(event);
    }
}

void PickerView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    if (indexAt(event->position().toPoint()).isValid()) Choose();
}

// Taking a row gives the focus back to the grid: that is not closing without a choice.
void PickerView::Choose() {
    if (!currentIndex().isValid()) return;
    // A slot called directly by chosen may move the focus at once; the flag is still true then and
    // falls back on return.
    const QScopedValueRollback choosing(choosing_, true);
    emit chosen(currentIndex().row());
}

// Another window coming up (a message) is not leaving the list.
void PickerView::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    hide();
    if (!choosing_) emit closedWithoutChoice();
}

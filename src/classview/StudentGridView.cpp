/*
 * Sets up a table that selects whole rows and reports a double-click or the Enter key as one
 * signal carrying the row number.
 */
#include "StudentGridView.h"

#include <QHeaderView>
#include <QKeyEvent>

StudentGridView::StudentGridView(QWidget* parent) : QTableView(parent) {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSortingEnabled(true);
    verticalHeader()->hide();
    // Section -1 marks no column as sorted at the start.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { emit StudentOpened(index.row()); });
}

void StudentGridView::keyPressEvent(QKeyEvent* event) {
    // Return is the main key, Enter the one on the keypad. Without a current row the key goes on
    // to the table's usual handling.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        currentIndex().isValid()) {
        emit StudentOpened(currentIndex().row());
        return;
    }
    QTableView::keyPressEvent(event);
}

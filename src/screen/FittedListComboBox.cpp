/*
 * Sets the list's minimum width before the base class opens it, counting the scroll bar only when
 * entries exceed maxVisibleItems.
 */
#include "FittedListComboBox.h"

#include <QAbstractItemView>
#include <QScrollBar>

void FittedListComboBox::showPopup() {
    QAbstractItemView* list = view();
    int width = list->sizeHintForColumn(0) + 2 * list->frameWidth();
    if (count() > maxVisibleItems()) width += list->verticalScrollBar()->sizeHint().width();
    list->setMinimumWidth(width);
    QComboBox::showPopup();
}

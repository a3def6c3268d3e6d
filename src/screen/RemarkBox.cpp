/*
 * Turns Up, Down and Enter into focus moves and leaves the other keys to LimitedTextEdit;
 * keyPressed goes out first for each key press handled here, before the text or the focus changes.
 */
#include "RemarkBox.h"

#include <QKeyEvent>

RemarkBox::RemarkBox(QWidget* parent) : LimitedTextEdit(MaxRemark, parent) {
    setTabChangesFocus(true);
}

void RemarkBox::keyPressEvent(QKeyEvent* event) {
    emit keyPressed();
    switch (event->key()) {
        case Qt::Key_Up:
            MoveFocus(false);
            return;
        case Qt::Key_Down:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            MoveFocus(true);
            return;
        default:
            LimitedTextEdit::keyPressEvent(event);
    }
}

void RemarkBox::focusInEvent(QFocusEvent* event) {
    LimitedTextEdit::focusInEvent(event);
    selectAll();
}

// As a queued Tab keystroke: the focus moves once the key's own handling has ended.
void RemarkBox::MoveFocus(bool next) {
    QMetaObject::invokeMethod(
        this, [this, next] { focusNextPrevChild(next); }, Qt::QueuedConnection);
}

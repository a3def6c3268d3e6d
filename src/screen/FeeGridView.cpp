#include "FeeGridView.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>

#include "FeeGridDelegate.h"

FeeGridView::FeeGridView(QWidget* parent)
    : QTableView(parent), delegate_(new FeeGridDelegate(this)) {
    setItemDelegate(delegate_);
    setEditTriggers(AnyKeyPressed | EditKeyPressed);
    setTabKeyNavigation(true);
    connect(delegate_, &FeeGridDelegate::keyPressed, this, &FeeGridView::personActed);
    connect(delegate_, &FeeGridDelegate::buttonPressed, this, &FeeGridView::cellButtonPressed);
}

// The delegate's last editor, while it is open: a closed one lingers until it is deleted.
QLineEdit* FeeGridView::OpenEditor() const {
    return state() == EditingState ? delegate_->Editor() : nullptr;
}

void FeeGridView::CommitEdit() {
    if (QLineEdit* editor = OpenEditor()) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void FeeGridView::DiscardEdit() {
    if (QLineEdit* editor = OpenEditor())
        QTableView::closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

QString FeeGridView::CurrentCellText() const {
    if (QLineEdit* editor = OpenEditor()) return editor->text();
    return currentIndex().data(Qt::EditRole).toString();
}

// A message of the acceptance takes the focus from the editor; that is not a second commit.
// Where the focus was is noted before: the window system may give it back to the editor only
// after the message has closed.
void FeeGridView::commitData(QWidget* editor) {
    if (committing_) return;
    const QScopedValueRollback committing(committing_, true);
    committedInside_ = HasFocusInside();
    QTableView::commitData(editor);
}

// A refused text stays in its editor, on its cell, for the person to put right. When the focus
// had left the grid it is dropped: the line keeps its earlier value, and no edit waits in a grid
// whose lines may be another student's by the time the person comes back.
void FeeGridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    if (committing_) return;
    const QPersistentModelIndex refused = delegate_->TakeRefused();
    if (!refused.isValid()) {
        QTableView::closeEditor(editor, hint);
    } else if (!committedInside_) {
        QTableView::closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    } else if (currentIndex() != refused) {
        QMetaObject::invokeMethod(
            this, [this, refused] { setCurrentIndex(refused); }, Qt::QueuedConnection);
    }
}

// Moving on with Tab asks to edit the next cell, which entering it has already done.
bool FeeGridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (state() == EditingState && index == currentIndex() && OpenEditor()) return true;
    return QTableView::edit(index, trigger, event);
}

void FeeGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (current != previous) EnterCell(current);
}

// Only a grid the person works in starts editing: a current cell set by the program while the
// focus is elsewhere takes no focus.
void FeeGridView::EnterCell(const QModelIndex& index) {
    if (!index.isValid() || !HasFocusInside() || state() == EditingState) return;
    if (index.flags() & Qt::ItemIsEditable) edit(index, AllEditTriggers, nullptr);
}

bool FeeGridView::HasFocusInside() const {
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

void FeeGridView::keyPressEvent(QKeyEvent* event) {
    emit personActed();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QTableView::keyPressEvent(&tab);
        return;
    }
    if (FeeGridDelegate::IsButtonKey(*event) &&
        currentIndex().column() == FeeGridDelegate::ButtonColumn) {
        emit cellButtonPressed();
        return;
    }
    QTableView::keyPressEvent(event);
}

void FeeGridView::mousePressEvent(QMouseEvent* event) {
    emit personActed();
    QTableView::mousePressEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && index.column() == FeeGridDelegate::ButtonColumn &&
        index == currentIndex() &&
        FeeGridDelegate::ButtonRect(visualRect(index)).contains(event->position().toPoint()))
        emit cellButtonPressed();
}

// Text committed by an input method into a cell not being edited starts editing it and
// replaces the cell's text, as a typed character would.
void FeeGridView::inputMethodEvent(QInputMethodEvent* event) {
    if (state() != EditingState && !event->commitString().isEmpty() &&
        edit(currentIndex(), AllEditTriggers, nullptr)) {
        if (QLineEdit* editor = OpenEditor()) {
            QApplication::sendEvent(editor, event);
            return;
        }
    }
    QTableView::inputMethodEvent(event);
}

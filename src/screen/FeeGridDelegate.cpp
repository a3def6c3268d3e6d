/*
 * Paints the fee grid's cells, opens a line editor over the one being edited and carries the text
 * between that editor and the model. createEditor remembers the editor and whether it has a
 * button, and the event filter relies on both when it turns keys into signals, into Tab or into
 * events for the grid. setEditorData clears the modified mark that setModelData later tests, so an
 * untouched text is not handed over. A refusal by the model stays in refused_ until the view takes
 * it.
 */
#include "FeeGridDelegate.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include "FeeGridColumns.h"
#include "TypingLimit.h"

namespace {

constexpr int ButtonWidth = 16;

void PaintButton(QPainter* painter, const QRect& rect, const QStyle* style) {
    QStyleOptionButton button;
    button.rect = rect;
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    style->drawControl(QStyle::CE_PushButtonBevel, &button, painter);
    QStyleOption arrow;
    arrow.rect = rect.adjusted(3, 3, -3, -3);
    arrow.state = QStyle::State_Enabled;
    arrow.palette.setColor(QPalette::ButtonText, Qt::black);
    style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter);
}

QIcon ButtonIcon(const QStyle* style) {
    QPixmap pixmap(ButtonWidth, ButtonWidth);
    // A new pixmap starts with undefined content, which would show wherever the style leaves
    // pixels unpainted.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    PaintButton(&painter, pixmap.rect(), style);
    return QIcon(pixmap);
}

bool IsEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Left at the start of the text or Right at its end leaves the cell, as in a spreadsheet.
bool LeavesTheText(const QLineEdit& line, const QKeyEvent& key) {
    // An editor opens with its text selected, so the first plain arrow only drops the selection.
    // An empty text has no selection and its cursor at 0, so either arrow leaves at once.
    if (key.modifiers() != Qt::NoModifier || line.hasSelectedText()) return false;
    return (key.key() == Qt::Key_Left && line.cursorPosition() == 0) ||
           (key.key() == Qt::Key_Right && line.cursorPosition() == line.text().size());
}

}  // namespace

QRect FeeGridDelegate::ButtonRect(const QRect& cell) {
    const int width = qMin(ButtonWidth, cell.width());
    // QRect::right() is left + width - 1, hence the + 1: a cell at 100 with width 80 ends at 179,
    // and its button covers 164 to 179.
    return QRect(cell.right() - width + 1, cell.top(), width, cell.height());
}

bool FeeGridDelegate::IsButtonKey(const QKeyEvent& key) {
    return (key.key() == Qt::Key_F4 && key.modifiers() == Qt::NoModifier) ||
           (key.key() == Qt::Key_Down && key.modifiers() == Qt::AltModifier);
}

QWidget* FeeGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                       const QModelIndex& index) const {
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    // The column's limit bounds typing only: a longer stored text opens whole.
    editor->setValidator(new TypingLimit(FeeGridLayout().at(index.column()).maxChars, editor));
    if (index.column() == ButtonColumn) {
        QAction* button =
            editor->addAction(ButtonIcon(editor->style()), QLineEdit::TrailingPosition);
        button->setObjectName(QStringLiteral("cellButton"));
        connect(button, &QAction::triggered, this, &FeeGridDelegate::buttonPressed);
    }
    // The QPointer turns null by itself once the view deletes the editor.
    editor_ = editor;
    editorHasButton_ = index.column() == ButtonColumn;
    return editor;
}

void FeeGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* line = static_cast<QLineEdit*>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    // The limit learns the stored length before the text is set, because setText already consults
    // the validator.
    line->findChild<TypingLimit*>()->Shown(text.size());
    line->setText(text);
    line->selectAll();
    line->setModified(false);
}

void FeeGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                   const QModelIndex& index) const {
    auto* line = static_cast<QLineEdit*>(editor);
    if (!line->isModified()) return;  // passing through a cell changes nothing
    if (!model->setData(index, line->text(), Qt::EditRole)) {
        // The modified mark stays set here, so the next commit offers the refused text again.
        refused_ = index;
        line->selectAll();
        return;
    }
    line->setModified(false);
}

void FeeGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    if (index.column() != ButtonColumn) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QRect button = ButtonRect(option.rect);
    QStyleOptionViewItem text = option;
    // The base class draws text and background up to the button's left edge only, so a long text
    // does not run under the button.
    text.rect.setRight(button.left() - 1);
    QStyledItemDelegate::paint(painter, text, index);
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    PaintButton(painter, button, style);
}

// Keys of the editor: the status text is cleared, Enter is Tab, F4 and Alt+Down press the
// button, the arrow keys that leave the text go to the grid. The editor keeps its edit when the
// focus goes to a message or a list of the program, or stays in the grid (the grid commits when its
// current cell moves).
bool FeeGridDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(object);
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        emit keyPressed();
        if (IsEnter(key->key())) {
            // The base filter answers Tab by committing and closing the editor with the hint to
            // edit the next item, so Enter needs no path of its own.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            return QStyledItemDelegate::eventFilter(object, &tab);
        }
        if (IsButtonKey(*key) && object == editor_ && editorHasButton_) {
            emit buttonPressed();
            return true;
        }
        if (object == editor_ && LeavesTheText(*editor_, *key)) {
            // The editor's parent is the viewport and the viewport's parent is the grid, which
            // moves the current cell. Returning true keeps the editor from handling the key as
            // well.
            QApplication::sendEvent(editor_->parentWidget()->parentWidget(), key);
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut && editor) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // The base filter would commit and close the editor on these; returning false passes the
        // event to the editor alone.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
        // The application has already switched its focus widget when the focus-out event arrives,
        // so this is the receiver.
        QWidget* focus = QApplication::focusWidget();
        if (focus &&
            (focus == editor->parentWidget() || focus == editor->parentWidget()->parentWidget()))
            return false;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

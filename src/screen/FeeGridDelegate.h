#pragma once

#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>

// Draws and edits the fee grid's cells: the fee kind cells carry a button, an editor starts
// with its whole text selected and holds at most the column's characters, Enter moves on as
// Tab does. Only a text the person changed is handed to the model; the model's refusal is
// remembered for the view, which then keeps the cell in editing.
class FeeGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    static constexpr int ButtonColumn = 1;

    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // The editor open now, if any.
    QLineEdit* Editor() const { return editor_; }
    // The cell whose text the model refused last, once.
    QPersistentModelIndex TakeRefused() const { return std::exchange(refused_, {}); }
    // Where a fee kind cell shows its button.
    static QRect ButtonRect(const QRect& cell);
    // F4 or Alt+Down: the keys that press the button of the cell.
    static bool IsButtonKey(const QKeyEvent& key);

  signals:
    void keyPressed();
    void buttonPressed();

  protected:
    bool eventFilter(QObject* object, QEvent* event) override;

  private:
    mutable QPointer<QLineEdit> editor_;
    mutable bool editorHasButton_ = false;
    mutable QPersistentModelIndex refused_;
};

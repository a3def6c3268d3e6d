#pragma once

#include <QTableView>

class FeeGridDelegate;
class QLineEdit;

// The fee grid as the person works in it. Entering a cell that is not locked starts editing
// it; Enter moves on as Tab does, from the last column to the next line; text from an input
// method starts editing a cell that is not being edited. A refused edit keeps its cell in
// editing. The fee kind cell's button, F4 and Alt+Down ask for the code picker.
class FeeGridView : public QTableView {
    Q_OBJECT
  public:
    explicit FeeGridView(QWidget* parent = nullptr);

    // The commit operation: the cell being edited goes to the model and its editor closes,
    // unless the model refuses it.
    void CommitEdit();
    // Ends the edit in progress without handing it over.
    void DiscardEdit();
    // What the current cell shows, its editor's text while it is being edited.
    QString CurrentCellText() const;

  signals:
    // A key or a mouse button in the grid.
    void personActed();
    // The button of the current cell.
    void cellButtonPressed();

  protected:
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

  private:
    QLineEdit* OpenEditor() const;
    void EnterCell(const QModelIndex& index);
    bool HasFocusInside() const;

    FeeGridDelegate* delegate_;
    bool committing_ = false;
    bool committedInside_ = false;  // the focus was in the grid when the last commit began
};

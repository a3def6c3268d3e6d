#pragma once

#include <QTableView>

// The code picker's list as the person uses it: Up and Down move in it, Enter or a
// double-click takes the current row, Escape asks to close it; it hides itself when it loses
// the focus, and says so when no row was taken.
class PickerView : public QTableView {
    Q_OBJECT
  public:
    explicit PickerView(QWidget* parent = nullptr);

    // Shows the list under the current cell of the fee grid's button column, its rows as high
    // as the grid's and its first row current, and gives it the focus.
    void OpenUnder(const QTableView& grid, int buttonColumn, int hiddenColumnTwips);

  signals:
    void chosen(int row);
    void dismissed();
    void closedWithoutChoice();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void Choose();

    bool choosing_ = false;
};

#pragma once

#include <QTableView>

// The class grid: a read-only table whose Enter key or double-click opens the student of the
// current row.
class StudentGridView : public QTableView {
    Q_OBJECT
  public:
    explicit StudentGridView(QWidget* parent = nullptr);

  signals:
    void StudentOpened(int row);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

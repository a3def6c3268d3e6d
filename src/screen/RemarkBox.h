#pragma once

#include "LimitedTextEdit.h"

// The remark box of a student's fee month. Enter never starts a new line: it moves the focus
// on, as Down does; Up moves it back. Entering the box selects its whole text.
class RemarkBox : public LimitedTextEdit {
    Q_OBJECT
  public:
    static constexpr int MaxRemark = 50;

    explicit RemarkBox(QWidget* parent = nullptr);

  signals:
    void keyPressed();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

  private:
    void MoveFocus(bool next);
};

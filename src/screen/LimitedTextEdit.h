#pragma once

#include <QPlainTextEdit>

// A multi-line text box that holds at most a given number of characters: input beyond it is
// refused, as a single-line box with a maximum length refuses it.
class LimitedTextEdit : public QPlainTextEdit {
    Q_OBJECT
  public:
    LimitedTextEdit(int maxLength, QWidget* parent = nullptr);
    int MaxLength() const { return maxLength_; }

  private:
    void Enforce();

    int maxLength_;
    QString accepted_;
};

#pragma once

#include <QPlainTextEdit>

// A multi-line text box that the person can fill with at most a given number of characters:
// typing or pasting beyond it is refused, as a single-line box with a maximum length refuses
// it. The limit bounds input only: a longer text the program shows stays whole, and the
// person may still shorten it.
class LimitedTextEdit : public QPlainTextEdit {
    Q_OBJECT
  public:
    LimitedTextEdit(int maxLength, QWidget* parent = nullptr);
    int MaxLength() const { return maxLength_; }

    // Shows the text whole, whatever its length.
    void ShowText(const QString& text);

  private:
    void Enforce();

    int maxLength_;
    QString accepted_;
};

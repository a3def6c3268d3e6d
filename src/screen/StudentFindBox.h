#pragma once

#include <QDialog>
#include <functional>

#include "StudentFinder.h"

class QLabel;
class QLineEdit;

// The small box of 查詢: a student number or part of a name of the roster shown. Enter hands
// the text to the finder; the box closes once the finder has done with it, and stays, with a
// word of why, when no student matches.
class StudentFindBox : public QDialog {
    Q_OBJECT
  public:
    using Find = std::function<StudentFinder::Outcome(const QString& text)>;

    StudentFindBox(Find find, QWidget* parent);

    // Opens the box over its window with the last text chosen, ready to be typed over.
    void Open();

    QLineEdit* TextBox() const { return text_; }
    QLabel* Note() const { return note_; }

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void FindTyped();

    Find find_;
    QLineEdit* text_;
    QLabel* note_;
};

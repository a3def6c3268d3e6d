/*
 * Passes the typed text to a callback that does the searching, so the box knows nothing of the
 * roster. Open readies the same box for each use; Enter runs FindTyped, which closes it or shows
 * the note.
 */
#include "StudentFindBox.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

StudentFindBox::StudentFindBox(Find find, QWidget* parent)
    : QDialog(parent), find_(std::move(find)), text_(new QLineEdit(this)), note_(new QLabel(this)) {
    setObjectName(QStringLiteral("StudentFindBox"));
    setWindowTitle(QStringLiteral("查詢學生"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("學生編號或姓名："), this));
    layout->addWidget(text_);
    layout->addWidget(note_);
    text_->setMinimumWidth(text_->fontMetrics().horizontalAdvance(u'0') * 24);
    note_->setStyleSheet(QStringLiteral("color: red;"));
    note_->hide();
    connect(text_, &QLineEdit::returnPressed, this, &StudentFindBox::FindTyped);
}

void StudentFindBox::Open() {
    note_->hide();
    text_->setFocus();
    open();
}

// Selected as the box comes up: the window system's own focus change would undo an earlier
// selection.
void StudentFindBox::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Losing activation raises this event too, hence the second test.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) text_->selectAll();
}

void StudentFindBox::FindTyped() {
    // Blank text neither searches nor closes the box.
    if (text_->text().trimmed().isEmpty()) return;
    // Kept closes the box as well: a student matched, but the move was not completed.
    if (find_(text_->text()) != StudentFinder::Outcome::NotFound) {
        accept();
        return;
    }
    note_->setText(QStringLiteral("本班沒有符合「%1」的學生").arg(text_->text().trimmed()));
    note_->show();
    text_->selectAll();
}

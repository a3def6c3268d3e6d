#include "LimitedTextEdit.h"

#include <QSignalBlocker>

LimitedTextEdit::LimitedTextEdit(int maxLength, QWidget* parent)
    : QPlainTextEdit(parent), maxLength_(maxLength) {
    connect(this, &QPlainTextEdit::textChanged, this, &LimitedTextEdit::Enforce);
}

void LimitedTextEdit::ShowText(const QString& text) {
    accepted_ = text;
    setPlainText(text);
}

// Runs before anyone else hears of the change: a text grown beyond the limit is put back to
// the last accepted one, the cursor where the refused input began.
void LimitedTextEdit::Enforce() {
    const QString text = toPlainText();
    if (text.size() <= maxLength_ || text.size() <= accepted_.size()) {
        accepted_ = text;
        return;
    }
    const qsizetype inserted = text.size() - accepted_.size();
    const int start =
        int(qBound(qsizetype(0), textCursor().position() - inserted, accepted_.size()));
    const QSignalBlocker quiet(this);
    setPlainText(accepted_);
    QTextCursor cursor = textCursor();
    cursor.setPosition(start);
    setTextCursor(cursor);
}

#pragma once

#include <QValidator>

// The most characters a person may give a single-line box, as a maximum length would, but
// bounding input only: a longer text the program shows stays whole, may be shortened, and is
// never made longer again. The rule of the remark box, for a grid cell's editor.
class TypingLimit : public QValidator {
    Q_OBJECT
  public:
    TypingLimit(int limit, QObject* parent) : QValidator(parent), limit_(limit) {}

    // The program shows a text of this length.
    void Shown(qsizetype length) { longest_ = std::max<qsizetype>(limit_, length); }

    State validate(QString& input, int& position) const override;

  private:
    int limit_;
    mutable qsizetype longest_ = limit_;  // the longest the text may now become
};

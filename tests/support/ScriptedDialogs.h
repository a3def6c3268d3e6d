#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "text/Dialogs.h"

// Stands in for the person at the screen: records every message and answers from a script
// (Yes when the script has run out, for a question; Ok otherwise).
class ScriptedDialogs : public Dialogs {
  public:
    struct Shown {
        QString text;
        QString title;
        MsgIcon icon;
        MsgButtons buttons;
    };

    MsgAnswer Show(const QString& text, const QString& title, MsgIcon icon,
                   MsgButtons buttons) override;

    void Answer(MsgAnswer answer) { answers_.append(answer); }
    // Runs while each message is shown, as a real message window takes the focus meanwhile.
    void WhileShown(std::function<void()> shown) { whileShown_ = std::move(shown); }
    const QList<Shown>& Messages() const { return shown_; }
    QStringList Texts() const;
    void Clear() { shown_.clear(); }

  private:
    QList<MsgAnswer> answers_;
    QList<Shown> shown_;
    std::function<void()> whileShown_;
};

#pragma once

#include "text/Dialogs.h"

// The batch form has nobody at a screen: messages go to standard error, a question is
// answered No.
class ConsoleDialogs : public Dialogs {
  public:
    MsgAnswer Show(const QString& text, const QString& title, MsgIcon icon,
                   MsgButtons buttons) override;
};

#pragma once

#include "text/Dialogs.h"

// The person answers in message boxes.
class MessageBoxDialogs : public Dialogs {
  public:
    MsgAnswer Show(const QString& text, const QString& title, MsgIcon icon,
                   MsgButtons buttons) override;
};

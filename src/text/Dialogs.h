#pragma once

#include <QString>

// The one way the program's logic speaks to the person at the screen. The program uses a
// message-box implementation; tests script the answers.
enum class MsgIcon { None, Information, Warning, Error, Question };
// YesNoCancel: Escape and the box's close button answer Cancel; a YesNo box leaves them to No.
enum class MsgButtons { Ok, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Yes, No, Cancel };

class Dialogs {
  public:
    virtual ~Dialogs() = default;
    // A null title means the application's default title.
    virtual MsgAnswer Show(const QString& text, const QString& title, MsgIcon icon,
                           MsgButtons buttons = MsgButtons::Ok) = 0;
};

// The text routines are called from everywhere and have a single message of their own; they
// reach the person through this process-wide sink (nothing is shown while none is set).
void SetMessageSink(Dialogs* dialogs);
Dialogs* MessageSink();

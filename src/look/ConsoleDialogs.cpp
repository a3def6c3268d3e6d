/*
 * Prints each message to standard error under a heading and returns at once, with an answer that
 * depends on the buttons alone.
 */
#include "ConsoleDialogs.h"

#include <QCoreApplication>
#include <cstdio>

MsgAnswer ConsoleDialogs::Show(const QString& text, const QString& title, MsgIcon,
                               MsgButtons buttons) {
    QString shown = text;
    // Pairs are replaced first; otherwise each would become two line breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    // Only a null title is replaced; an empty one stays empty.
    const QString heading = title.isNull() ? QCoreApplication::applicationName() : title;
    std::fprintf(stderr, "%s: %s\n", qUtf8Printable(heading), qUtf8Printable(shown));
    // Nobody answers here: a question gets the answer that changes nothing.
    switch (buttons) {
        case MsgButtons::YesNo:
            return MsgAnswer::No;
        case MsgButtons::YesNoCancel:
            return MsgAnswer::Cancel;
        case MsgButtons::Ok:
            break;
    }
    return MsgAnswer::Ok;
}

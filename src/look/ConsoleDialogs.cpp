#include "ConsoleDialogs.h"

#include <QCoreApplication>
#include <cstdio>

MsgAnswer ConsoleDialogs::Show(const QString& text, const QString& title, MsgIcon,
                               MsgButtons buttons) {
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const QString heading = title.isNull() ? QCoreApplication::applicationName() : title;
    std::fprintf(stderr, "%s: %s\n", qUtf8Printable(heading), qUtf8Printable(shown));
    return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
}

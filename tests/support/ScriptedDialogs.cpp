/*
 * Logs each message before running the hook and choosing the answer, so the hook already finds the
 * message in the log and can still queue its answer.
 */
#include "ScriptedDialogs.h"

#include <QStringList>

MsgAnswer ScriptedDialogs::Show(const QString& text, const QString& title, MsgIcon icon,
                                MsgButtons buttons) {
    shown_.append({text, title, icon, buttons});
    if (whileShown_) whileShown_();
    if (!answers_.isEmpty()) return answers_.takeFirst();
    return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Yes;
}

QStringList ScriptedDialogs::Texts() const {
    QStringList texts;
    for (const auto& m : shown_) texts.append(m.text);
    return texts;
}

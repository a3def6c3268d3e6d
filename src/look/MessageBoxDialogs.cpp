/*
 * Asks the person through modal message boxes. The suite's icon and button choices are mapped to
 * Qt's, the box runs until it is answered, and the button pressed is mapped back to an answer.
 */
#include "MessageBoxDialogs.h"

#include <QApplication>
#include <QMessageBox>

namespace {

QMessageBox::Icon BoxIcon(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::Information:
            return QMessageBox::Information;
        case MsgIcon::Warning:
            return QMessageBox::Warning;
        case MsgIcon::Error:
            return QMessageBox::Critical;
        case MsgIcon::Question:
            return QMessageBox::Question;
        case MsgIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

// A box with Cancel takes Escape and its close button for Cancel.
QMessageBox::StandardButtons BoxButtons(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case MsgButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case MsgButtons::Ok:
            break;
    }
    return QMessageBox::Ok;
}

}  // namespace

MsgAnswer MessageBoxDialogs::Show(const QString& text, const QString& title, MsgIcon icon,
                                  MsgButtons buttons) {
    // The messages break their lines with carriage returns; a box breaks at line feeds.
    QString shown = text;
    // The pairs go first: replacing single carriage returns before them would turn "\r\n" into two
    // line feeds and show a blank line.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    // A null title takes the application's name, while an empty one is passed on as it is. The
    // active window, if there is one, becomes the box's parent.
    QMessageBox box(BoxIcon(icon), title.isNull() ? QApplication::applicationName() : title, shown,
                    BoxButtons(buttons), QApplication::activeWindow());
    switch (box.exec()) {
        case QMessageBox::Yes:
            return MsgAnswer::Yes;
        case QMessageBox::No:
            return MsgAnswer::No;
        case QMessageBox::Cancel:
            return MsgAnswer::Cancel;
        default:
            return MsgAnswer::Ok;
    }
}

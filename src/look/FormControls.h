#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QMainWindow;

// Controls are placed at their design positions in twips (twips / 15 = pixels at 96 dpi).
inline int Px(int twips) {
    return qRound(twips / 15.0);
}

template <class Control>
Control* Place(Control* control, const char* name, int left, int top, int width, int height) {
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(Px(left), Px(top), Px(width), Px(height));
    return control;
}

// Shows the entries in the combo box, refilling it only when they changed, and chooses one.
void ShowChoices(QComboBox& combo, const QStringList& entries, int index);

// The window's status bar along its bottom edge; answers its first panel, for status texts.
QLabel* BuildStatusBar(QMainWindow& window);

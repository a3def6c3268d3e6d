#pragma once

#include <QColor>
#include <QComboBox>
#include <QRect>
#include <QString>
#include <QStringList>

class QGroupBox;
class QLabel;
class QMainWindow;
class QPushButton;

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

QLabel* Label(QWidget* parent, const char* name, const QString& text, int left, int top, int width,
              int height);
// A caption in red: what the person chooses or types next to it.
QLabel* RedLabel(QWidget* parent, const char* name, const QString& text, int left, int top,
                 int width, int height);

struct FrameLook {
    QColor back;     // invalid: the window's
    QColor caption;  // invalid: the default text colour
    bool bold = false;
};

// A frame with a thin border, its caption on the border.
QGroupBox* Frame(QWidget* parent, const char* name, const QString& caption, int left, int top,
                 int width, int height, const FrameLook& look = {});

// A drop-down list on white; `Box` is the kind of combo box.
template <class Box = QComboBox>
Box* Combo(QWidget* parent, const char* name, int left, int top, int width, int height = 345) {
    auto* combo = Place(new Box(parent), name, left, top, width, height);
    combo->setStyleSheet(QStringLiteral("QComboBox { background: white; }"));
    return combo;
}

QPushButton* Command(QWidget* parent, const QString& caption, const char* name, int left, int top,
                     int width, int height);

// Shows the entries in the combo box, refilling it only when they changed, and chooses one.
void ShowChoices(QComboBox& combo, const QStringList& entries, int index);

// The window's status bar along its bottom edge; answers its first panel, for status texts.
QLabel* BuildStatusBar(QMainWindow& window);

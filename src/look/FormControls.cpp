/*
 * Creates the labels, group boxes and buttons of a window from explicit coordinates, passing each
 * through Place, and adds style sheets where a look is asked for. Widgets are created with a
 * parent, which owns them, so callers hold the returned pointers without deleting them.
 */
#include "FormControls.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>

QLabel* Label(QWidget* parent, const char* name, const QString& text, int left, int top, int width,
              int height) {
    return Place(new QLabel(text, parent), name, left, top, width, height);
}

QLabel* RedLabel(QWidget* parent, const char* name, const QString& text, int left, int top,
                 int width, int height) {
    QLabel* label = Label(parent, name, text, left, top, width, height);
    label->setStyleSheet(QStringLiteral("color: red;"));
    return label;
}

QGroupBox* Frame(QWidget* parent, const char* name, const QString& caption, int left, int top,
                 int width, int height, const FrameLook& look) {
    auto* frame = Place(new QGroupBox(caption, parent), name, left, top, width, height);
    // An invalid colour adds no rule, which leaves that part of the look to the style.
    const QString back =
        look.back.isValid() ? QStringLiteral("background: %1;").arg(look.back.name()) : QString();
    const QString text =
        look.caption.isValid() ? QStringLiteral("color: %1;").arg(look.caption.name()) : QString();
    // Selecting by object name keeps the border and colours off group boxes nested in this one.
    frame->setStyleSheet(
        QStringLiteral("QGroupBox#%1 { border: 1px solid #a0a0a0; margin-top: 8px; %2 }"
                       " QGroupBox#%1::title { subcontrol-origin: margin; left: 6px;"
                       " padding: 0 2px; %3 %4 }")
            .arg(QString::fromLatin1(name), back, text,
                 look.bold ? QStringLiteral("font-weight: bold;") : QString()));
    return frame;
}

QPushButton* Command(QWidget* parent, const QString& caption, const char* name, int left, int top,
                     int width, int height) {
    return Place(new QPushButton(caption, parent), name, left, top, width, height);
}

void ShowChoices(QComboBox& combo, const QStringList& entries, int index) {
    QStringList shown;
    for (int i = 0; i < combo.count(); ++i) shown.append(combo.itemText(i));
    // The list is rebuilt only when its texts differ, since clearing it drops the selection and
    // emits signals. The index is set afterwards because filling an empty combo box can select an
    // entry by itself.
    if (shown != entries) {
        combo.clear();
        combo.addItems(entries);
    }
    if (combo.currentIndex() != index) combo.setCurrentIndex(index);
}

QLabel* BuildStatusBar(QMainWindow& window) {
    auto* bar = new QStatusBar(&window);
    bar->setObjectName(QStringLiteral("stbStatus"));
    bar->setFixedHeight(Px(330));
    auto* text = new QLabel(bar);
    text->setObjectName(QStringLiteral("stbStatus_Panel1"));
    // The stretch of 1 lets the text take the bar's spare width.
    bar->addWidget(text, 1);
    window.setStatusBar(bar);
    return text;
}

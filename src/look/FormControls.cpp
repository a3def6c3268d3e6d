#include "FormControls.h"

#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

void ShowChoices(QComboBox& combo, const QStringList& entries, int index) {
    QStringList shown;
    for (int i = 0; i < combo.count(); ++i) shown.append(combo.itemText(i));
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
    bar->addWidget(text, 1);
    window.setStatusBar(bar);
    return text;
}

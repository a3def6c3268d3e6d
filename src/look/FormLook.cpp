/*
 * Gives a window its fonts and a light blue central widget, whose palette colour shows only
 * because the widget fills its own background.
 */
#include "FormLook.h"

#include <QMainWindow>

#include "ScreenFonts.h"
#include "VbColor.h"

QWidget* BuildSuiteForm(QMainWindow& window, const QString& objectName) {
    UseScreenFonts(window);
    auto* form = new QWidget(&window);
    form->setObjectName(objectName);
    form->setAutoFillBackground(true);
    QPalette palette = form->palette();
    palette.setColor(QPalette::Window, ScreenColor::Background);
    form->setPalette(palette);
    window.setCentralWidget(form);
    return form;
}

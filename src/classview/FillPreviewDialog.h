#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The preview of a fill: what will be written for each student and who is skipped, with the
// buttons to write it or not. True when the person chose to write.
bool ConfirmFill(QWidget* parent, const QString& title, const QStringList& lines);

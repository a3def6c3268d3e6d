#pragma once

#include <QList>

#include "fees/MonthLines.h"

class QWidget;

// The fee lines of 套用費用: the clerk ticks fee kinds of the code picker's list and may change
// a line's way, amount, discount and remark. Empty when the clerk cancelled or ticked none.
QList<MonthLine> PickFeeLines(QWidget* parent, const QList<MonthLine>& kinds);

#pragma once

#include <QList>
#include <QString>

#include "fees/MonthLines.h"

class Gateway;

// The branch's fee kinds the code picker lists (never the Z codes), by code, each as a line
// with its usual fee way and amount.
QList<MonthLine> ReadPickableKinds(Gateway& db, const QString& branch);

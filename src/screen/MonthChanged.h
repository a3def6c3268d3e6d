#pragma once

#include <QString>

#include "StudentMonthSnapshot.h"

class Dialogs;
class FeeLines;

// Tells the person that the student month was changed by someone else since it was shown (naming
// what changed) and that `work` ("存檔", "刪除") was therefore not done, and reads the month
// again when they want it: their edits on screen are then given up.
void OfferReading(Dialogs& dialogs, FeeLines& feeLines, StudentMonthParts changed,
                  const QString& work);

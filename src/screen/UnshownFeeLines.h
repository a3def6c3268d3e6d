#pragma once

#include <QString>

struct UnshownFeeLines;

// What the person is told about the stored lines the grid does not show (ScreenState.h):
// once when the month is loaded, and when its save is refused.
QString UnshownLinesNotice(const UnshownFeeLines& unshown);
QString UnshownLinesRefusal(const UnshownFeeLines& unshown);

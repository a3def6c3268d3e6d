#pragma once

#include <QColor>

// Colours are written as the suite writes them, &H00BBGGRR: blue in the high byte.
inline QColor VbColor(unsigned bgr) {
    return QColor::fromRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

namespace ScreenColor {
inline const QColor Background = VbColor(0x00FCD2A4);  // light blue: every window
inline const QColor Locked = VbColor(0x00E0E0E0);      // locked boxes and grey frames
inline const QColor LightRed = VbColor(0x00C0C0FF);    // lines with a negative total
inline const QColor DarkRed = VbColor(0x000000C0);     // discount text
inline const QColor Yellow = VbColor(0x0000FFFF);      // the code picker
}  // namespace ScreenColor

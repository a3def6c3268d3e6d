#pragma once

class QFont;
class QWidget;

// The screen's font, "新細明體" at 11.25 points, drawn in a Traditional-Chinese Ming face.
void UseScreenFonts(QWidget& window);

// "新細明體" at the given size, for what is drawn rather than shown in controls (notices).
QFont ScreenFont(double points);

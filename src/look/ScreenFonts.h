#pragma once

class QWidget;

// The screen's font, "新細明體" at 11.25 points, drawn in a Traditional-Chinese Ming face.
void UseScreenFonts(QWidget& window);

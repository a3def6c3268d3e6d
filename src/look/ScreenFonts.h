#pragma once

class QFont;
class QWidget;

// The screen's font, "新細明體" at 11.25 points, drawn in a Traditional-Chinese Ming face.
void UseScreenFonts(QWidget& window);

// The Ming face for the program's own font, at its size, before its first window: a control
// inside a frame with a style sheet takes the program's font, not its window's, and would
// otherwise be drawn in whatever face fontconfig finds for its characters (loading a fallback
// face of several megabytes).
void UseScreenFontsInProgram();

// "新細明體" at the given size, for what is drawn rather than shown in controls (notices).
QFont ScreenFont(double points);

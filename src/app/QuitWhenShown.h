#pragma once

class QWidget;

// When TF_QUIT_WHEN_SHOWN is 1: once the shown window's first picture has reached the screen,
// the program prints "shown ", that moment (CLOCK_MONOTONIC, in nanoseconds) and its peak
// resident set so far (KiB), and ends: a start timed from outside, exec to window on screen.
void QuitWhenShown(QWidget& window);

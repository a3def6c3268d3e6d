#pragma once

class frmTF40110;

// When TF40110_DEMO_SCREENSHOT names a PNG file: once the window is shown, the first class of
// the list is chosen (its first student follows), the window is written to that file and its
// path printed; with TF40110_DEMO_QUIT=1 the program then ends.
void ScheduleDemoScreenshot(frmTF40110& window);

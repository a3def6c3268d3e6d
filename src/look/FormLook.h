#pragma once

class QMainWindow;
class QString;
class QWidget;

// The client area of a window of the suite: light blue, in the Ming face. It becomes the
// window's central widget; the controls are placed on it by hand.
QWidget* BuildSuiteForm(QMainWindow& window, const QString& objectName);

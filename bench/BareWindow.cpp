// A bare Qt window of the fee window's size, the baseline of a whole program's start: Qt's own
// start, a window shown on the screen, nothing of the suite. With --text it shows one line of
// Chinese in the Ming face too: the least a window of Chinese text pays (the font database,
// the face, its glyphs).
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include "QuitWhenShown.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(792, 574);  // the fee window's size at 96 dpi
    if (app.arguments().contains(QStringLiteral("--text"))) {
        QFont ming(QStringLiteral("AR PL UMing TW"));
        ming.setPointSizeF(11.25);
        ming.setHintingPreference(QFont::PreferNoHinting);
        window.setFont(ming);
        window.setCentralWidget(
            new QLabel(QStringLiteral("學生編號 學生姓名 收費項目 費用名稱 應收金額 折讓金額 "
                                      "合計 備註 收款狀況 115/12 4,500")));
    }
    window.show();
    QuitWhenShown(window);
    return app.exec();
}

#include "ScreenFonts.h"

#include <QFont>
#include <QWidget>

void UseScreenFonts(QWidget& window) {
    static const QString ming = QStringLiteral("新細明體");
    // Without a substitute the face falls back to one with Japanese or Simplified glyphs.
    if (QFont::substitutes(ming).isEmpty())
        QFont::insertSubstitutions(
            ming, {QStringLiteral("AR PL UMing TW"), QStringLiteral("Noto Serif CJK TC")});
    QFont font(ming);
    font.setPointSizeF(11.25);
    // The Ming face's blank is half the width of a character, the original face's about a
    // third: captions padded with blanks would not fit their controls.
    font.setWordSpacing(-2.5);
    window.setFont(font);
}

#include "ScreenFonts.h"

#include <QApplication>
#include <QFont>
#include <QWidget>

QFont ScreenFont(double points) {
    static const QString ming = QStringLiteral("新細明體");
    // Without a substitute the face falls back to one with Japanese or Simplified glyphs.
    if (QFont::substitutes(ming).isEmpty())
        QFont::insertSubstitutions(
            ming, {QStringLiteral("AR PL UMing TW"), QStringLiteral("Noto Serif CJK TC")});
    QFont font(ming);
    font.setPointSizeF(points);
    // Hinting a Chinese face's outlines (FreeType's autohinter, glyph by glyph) took about a
    // quarter of a start's work; at the screen's sizes the face looks the same without it.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

namespace {

QFont ControlFont() {
    QFont font = ScreenFont(11.25);
    // The Ming face's blank is half the width of a character, the original face's about a
    // third: captions padded with blanks would not fit their controls.
    font.setWordSpacing(-2.5);
    return font;
}

}  // namespace

void UseScreenFonts(QWidget& window) {
    window.setFont(ControlFont());
}

void UseScreenFontsInProgram() {
    QApplication::setFont(ScreenFont(QApplication::font().pointSizeF()));
}

/*
 * Paints each toolbar picture on a transparent square with its own helper. DrawToolbarIcon sets up
 * a fresh painter with a thin dark pen, which the helpers inherit; each picks its own brushes, and
 * some change the pen, which cannot affect another icon. Shapes painted later cover earlier ones,
 * so the order of calls within a helper matters.
 */
#include "ToolbarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int Size = 40;  // drawn at twice the shown size for high-density screens

void DrawHome(QPainter& p) {
    p.setBrush(QColor(0xE8, 0x8A, 0x3C));
    p.drawPolygon(QPolygonF({{4, 20}, {20, 5}, {36, 20}}));
    p.setBrush(QColor(0xF5, 0xE6, 0xC8));
    p.drawRect(9, 20, 22, 15);
    p.setBrush(QColor(0x8B, 0x5A, 0x2B));
    p.drawRect(17, 25, 7, 10);
}

void DrawSave(QPainter& p) {
    p.setBrush(QColor(0x3C, 0x64, 0xB4));
    p.drawRoundedRect(6, 5, 28, 30, 3, 3);
    p.setBrush(Qt::white);
    p.drawRect(11, 5, 18, 11);
    p.setBrush(QColor(0xC8, 0xC8, 0xC8));
    p.drawRect(12, 23, 16, 12);
}

void DrawLine(QPainter& p, bool add) {
    p.setBrush(Qt::white);
    p.drawRect(5, 8, 30, 24);
    for (int y : {14, 20, 26}) p.drawLine(9, y, 31, y);
    // Set only after the sheet and its rules are drawn, which keep the thin dark pen. The two
    // strokes cross at (29, 30) to form the plus; the bar alone is the minus.
    p.setPen(QPen(add ? QColor(0x1E, 0x96, 0x1E) : QColor(0xC8, 0x1E, 0x1E), 5));
    p.drawLine(22, 30, 36, 30);
    if (add) p.drawLine(29, 23, 29, 37);
}

void DrawQuery(QPainter& p) {
    p.setPen(QPen(QColor(0x50, 0x50, 0x50), 4));
    p.setBrush(QColor(0xC8, 0xE6, 0xFA));
    p.drawEllipse(6, 6, 20, 20);
    // Starts at the rim of the lens, whose centre is (16, 16) and radius 10: its lower right edge
    // lies near (23, 23).
    p.drawLine(23, 23, 35, 35);
}

void DrawPrint(QPainter& p) {
    p.setBrush(Qt::white);
    p.drawRect(11, 4, 18, 12);
    p.setBrush(QColor(0x78, 0x78, 0x78));
    p.drawRoundedRect(4, 15, 32, 14, 3, 3);
    p.setBrush(Qt::white);
    // Painted after the body, so the printed sheet overlaps its lower edge, while the body covers
    // the foot of the upper sheet.
    p.drawRect(11, 24, 18, 12);
}

void DrawExample(QPainter& p) {
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({{8, 4}, {26, 4}, {33, 11}, {33, 36}, {8, 36}}));
    for (int y : {15, 21, 27}) p.drawLine(13, y, 28, y);
}

void DrawHelp(QPainter& p) {
    p.setBrush(QColor(0x3C, 0x8C, 0xDC));
    p.drawEllipse(4, 4, 32, 32);
    // The question mark is drawn, not written: a face at this size for one glyph cost a start
    // several milliseconds.
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath hook;
    // Moves to the start of the arc first; otherwise arcTo would join it to the origin with a
    // line.
    hook.arcMoveTo(QRectF(13, 8, 14, 13), 160);
    // Angles are in degrees and a negative sweep runs clockwise: from 160 over the top to -90, the
    // bottom of the ellipse at (20, 21), where the stem begins.
    hook.arcTo(QRectF(13, 8, 14, 13), 160, -250);
    hook.lineTo(20, 25);
    p.drawPath(hook);
    // Without this the 4-wide pen would add 2 to the dot's radius of 2.5.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(20, 31), 2.5, 2.5);
}

void DrawEnd(QPainter& p) {
    p.setBrush(QColor(0x8B, 0x5A, 0x2B));
    p.drawRect(6, 4, 18, 32);
    p.setPen(QPen(QColor(0xC8, 0x1E, 0x1E), 5));
    p.drawLine(18, 20, 35, 20);
    p.drawLine(28, 13, 35, 20);
    p.drawLine(28, 27, 35, 20);
}

}  // namespace

QIcon DrawToolbarIcon(ToolbarIcon icon) {
    QPixmap pixmap(Size, Size);
    // A new pixmap's contents are undefined until filled.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 2));
    switch (icon) {
        case ToolbarIcon::Home:
            DrawHome(p);
            break;
        case ToolbarIcon::Save:
            DrawSave(p);
            break;
        case ToolbarIcon::AddLine:
            DrawLine(p, true);
            break;
        case ToolbarIcon::DeleteLine:
            DrawLine(p, false);
            break;
        case ToolbarIcon::Query:
            DrawQuery(p);
            break;
        case ToolbarIcon::Print:
            DrawPrint(p);
            break;
        case ToolbarIcon::Example:
            DrawExample(p);
            break;
        case ToolbarIcon::Help:
            DrawHelp(p);
            break;
        case ToolbarIcon::End:
            DrawEnd(p);
            break;
    }
    p.end();
    // The 40 pixels now count as 20 units a side. Set before painting, the ratio would scale the
    // helpers' coordinates too, and the shapes would run off the picture.
    pixmap.setDevicePixelRatio(2);
    return QIcon(pixmap);
}

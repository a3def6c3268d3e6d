/*
 * Draws text and boxes on a page by positions in millimetres, which Mm converts to the painter's
 * units.
 */
#include "PageDrawing.h"

#include <QPaintDevice>
#include <QPainter>

#include "ScreenFonts.h"

// The painter must already be active on its device, whose resolution gives the factor: 254 dpi
// makes 10 units per millimetre, used across and down alike.
PageDrawing::PageDrawing(QPainter& painter)
    : painter_(painter), perMm_(painter.device()->logicalDpiX() / 25.4) {}

void PageDrawing::Font(double points, bool bold) {
    QFont font = ScreenFont(points);
    font.setBold(bold);
    painter_.setFont(font);
}

QRectF PageDrawing::Mm(double left, double top, double width, double height) const {
    return {left * perMm_, top * perMm_, width * perMm_, height * perMm_};
}

void PageDrawing::Text(double left, double top, double width, double height, const QString& text,
                       Qt::Alignment alignment) {
    painter_.drawText(Mm(left, top, width, height), int(alignment | Qt::AlignVCenter), text);
}

void PageDrawing::Box(double left, double top, double width, double height) {
    painter_.drawRect(Mm(left, top, width, height));
}

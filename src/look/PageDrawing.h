#pragma once

#include <QRectF>
#include <QString>

class QPainter;

// A column of a table drawn on paper.
struct PageColumn {
    const char* heading;
    double width;  // millimetres
    Qt::Alignment alignment;
};

// Drawing on a printed page (a printer, a PDF) by positions in millimetres, in the screen's Ming
// face, for the suite's printed lists and notices.
class PageDrawing {
  public:
    explicit PageDrawing(QPainter& painter);

    void Font(double points, bool bold = false);
    QRectF Mm(double left, double top, double width, double height) const;
    void Text(double left, double top, double width, double height, const QString& text,
              Qt::Alignment alignment = Qt::AlignLeft);
    void Box(double left, double top, double width, double height);

  protected:
    QPainter& painter_;

  private:
    double perMm_;
};

/*
 * Draws a loaded set of fee notices, one to a page, on a paged device. PaintNotices keeps one
 * QPainter open for the whole run, and a short-lived NoticePage lays out each notice at fixed
 * positions, its Table sending each body cell through Wrapped. Nothing is added up here: the
 * amounts arrive as finished text in the notice.
 */
#include "NoticePainter.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include "fees/FeeWays.h"
#include "look/PageDrawing.h"
#include "text/RocCalendar.h"

namespace {

// The widths add up to 170, the width Paint gives its text lines, so both end at the same right
// edge. Cells lists its values in this order; a column added here needs its value there.
const PageColumn Columns[] = {
    {"項目", 14, Qt::AlignCenter},     {"費用名稱", 38, Qt::AlignLeft},
    {"收費方式", 18, Qt::AlignCenter}, {"應收金額", 22, Qt::AlignRight},
    {"折讓金額", 22, Qt::AlignRight},  {"合計", 22, Qt::AlignRight},
    {"備註", 34, Qt::AlignLeft},
};

constexpr double Left = 20;
constexpr double HeadingRow = 8;
constexpr double LineRow = 7;
constexpr double Pad = 1.5;

QStringList Cells(const NoticeLine& line) {
    return {line.kind,     line.name,  FeeWayName(line.way), line.amount,
            line.discount, line.total, line.remark};
}

class NoticePage : public PageDrawing {
  public:
    using PageDrawing::PageDrawing;

    // A text that may be longer than its box (remarks): in the current face when it fits,
    // else in a smaller one over as many lines as the box holds, so that all of it is printed.
    void Wrapped(double left, double top, double width, double height, const QString& text,
                 Qt::Alignment alignment = Qt::AlignLeft) {
        const QRectF box = Mm(left, top, width, height);
        const int flags = int(alignment | Qt::AlignVCenter | Qt::TextWrapAnywhere);
        const QFont face = painter_.font();
        // Starts at the face's own size and goes down by half points to 5, so 10 point text has
        // eleven sizes to try. boundingRect measures the text as wrapped to the box, and the first
        // size that stays inside is used.
        for (double points = face.pointSizeF(); points >= 5; points -= 0.5) {
            QFont smaller = face;
            smaller.setPointSizeF(points);
            painter_.setFont(smaller);
            if (box.contains(painter_.boundingRect(box, flags, text))) break;
        }
        painter_.drawText(box, flags, text);
        // The painter is shared, so without this the next cell would start from the shrunken size.
        painter_.setFont(face);
    }
    void Paint(const NoticeSet& set, const FeeNotice& notice, const QDate& printed);

  private:
    void Table(const FeeNotice& notice, double top);
};

void NoticePage::Paint(const NoticeSet& set, const FeeNotice& notice, const QDate& printed) {
    const double width = 170;
    Font(18, true);
    Text(Left, 15, width, 12, QStringLiteral("學生繳費通知單"), Qt::AlignHCenter);
    Font(11);
    Text(Left, 32, width, 7,
         QStringLiteral("分校：%1　　班級：%2 %3　　收費年月：%4")
             .arg(set.branch, set.classKey, set.className, set.feeMonth));
    Text(Left, 40, width, 7,
         QStringLiteral("學號：%1　　姓名：%2").arg(notice.studNo, notice.name));
    Table(notice, 50);

    // Counts the full table, not the filled rows, so the totals keep their place on each page. The
    // remark's box ends 32 below this and must stay above the date at 270: 24 rows give 232 + 32 =
    // 264, while 25 would reach 271.
    const double totals = 50 + HeadingRow + MaxNoticeLines * LineRow + 6;
    Text(Left, totals, width, 7,
         QStringLiteral("1學期收：%1 元　　2每月收：%2 元　　3每期收：%3 元")
             .arg(notice.wayTotals[0], notice.wayTotals[1], notice.wayTotals[2]));
    Font(11, true);
    Text(Left, totals + 8, width, 7,
         QStringLiteral("總計應收：%1 元　　合計已收：%2 元　　合計未收：%3 元")
             .arg(notice.receivable, notice.received, notice.open));
    Font(11);
    Wrapped(Left, totals + 18, width, 14, QStringLiteral("備註說明：") + notice.remark);
    Font(9);
    const QString day = SlashDate(AdToRocDate(printed.toString(QStringLiteral("yyyyMMdd"))));
    Text(Left, 270, width, 6, QStringLiteral("列印日期：") + day, Qt::AlignRight);
}

void NoticePage::Table(const FeeNotice& notice, double top) {
    double x = Left;
    Font(10, true);
    for (const PageColumn& column : Columns) {
        Box(x, top, column.width, HeadingRow);
        Text(x, top, column.width, HeadingRow, QString::fromUtf8(column.heading), Qt::AlignHCenter);
        x += column.width;
    }
    Font(10);
    for (int row = 0; row < MaxNoticeLines; ++row) {
        const double y = top + HeadingRow + row * LineRow;
        // Past the last line the list is empty and value(c) answers an empty string, which leaves
        // the row ruled but blank.
        const QStringList cells =
            row < notice.lines.size() ? Cells(notice.lines.at(row)) : QStringList();
        x = Left;
        for (int c = 0; c < int(std::size(Columns)); ++c) {
            const PageColumn& column = Columns[c];
            Box(x, y, column.width, LineRow);
            Wrapped(x + Pad, y, column.width - 2 * Pad, LineRow, cells.value(c), column.alignment);
            x += column.width;
        }
    }
}

}  // namespace

void PaintNotices(QPagedPaintDevice& device, const NoticeSet& set, const QDate& printed) {
    QPainter painter(&device);
    for (qsizetype i = 0; i < set.notices.size(); ++i) {
        // The painter already begins on a first page, so only later notices need a break.
        if (i > 0) device.newPage();
        NoticePage(painter).Paint(set, set.notices.at(i), printed);
    }
}

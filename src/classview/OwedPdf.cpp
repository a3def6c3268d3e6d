/*
 * Draws the list of students who still owe and saves it as a PDF. The painting works on any paged
 * device: it filters the rows, works out the number of pages, and draws a heading and up to 32
 * lines on each, with the sum as the last line. The file version paints into memory first and
 * writes the finished bytes to disk in one step. Positions are fixed numbers counted from the
 * paper's edge, so the constants, column widths and page layout depend on each other.
 */
#include "OwedPdf.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include "ClassGridModel.h"
#include "look/PageDrawing.h"
#include "text/RocCalendar.h"
#include "text/TextRoutines.h"

namespace {

// The widths add up to 170, the same as `Width`, so the table lines up with the title and foot.
// The order must match Cells.
const PageColumn Columns[] = {
    {"學號", 26, Qt::AlignCenter},       {"姓名", 34, Qt::AlignLeft},
    {"1學期收未收", 27, Qt::AlignRight}, {"2每月收未收", 27, Qt::AlignRight},
    {"3每期收未收", 27, Qt::AlignRight}, {"合計未收", 29, Qt::AlignRight},
};

constexpr double Left = 15;
constexpr double Width = 170;
constexpr double TableTop = 44;
constexpr double Row = 7;
// 32 rows of 7 starting at 44 end at 268, which leaves room above the foot line at 280.
constexpr int RowsPerPage = 32;
constexpr double Pad = 1.5;

QStringList Cells(const QString& studNo, const QString& name, const MonthFigures& figures) {
    // Indexes 0, 1 and 2 belong to the columns headed 1, 2 and 3.
    return {studNo,
            name,
            FormatAmount(figures.OpenOf(0)),
            FormatAmount(figures.OpenOf(1)),
            FormatAmount(figures.OpenOf(2)),
            FormatAmount(figures.Open())};
}

class OwedPage : public PageDrawing {
  public:
    using PageDrawing::PageDrawing;

    void Line(double top, const QStringList& cells, bool boxed = true) {
        double x = Left;
        for (int c = 0; c < int(std::size(Columns)); ++c) {
            if (boxed) Box(x, top, Columns[c].width, Row);
            // The padding is taken off both sides, so a column 26 wide leaves 23 for text. value()
            // gives an empty text when `cells` is too short.
            Text(x + Pad, top, Columns[c].width - 2 * Pad, Row, cells.value(c),
                 Columns[c].alignment);
            x += Columns[c].width;
        }
    }
    void Heading(const ClassMonthTitle& title, int page, int pages, const QDate& printed) {
        Font(16, true);
        Text(Left, 12, Width, 10, QStringLiteral("班級未繳費用名單"), Qt::AlignHCenter);
        Font(11);
        Text(Left, 26, Width, 7,
             QStringLiteral("分校：%1　　班級：%2 %3　　收費年月：%4")
                 .arg(title.branch, title.classKey, title.className, title.feeMonth));
        Font(10, true);
        QStringList headings;
        for (const PageColumn& column : Columns) headings.append(QString::fromUtf8(column.heading));
        // The column headings are a row of their own directly above TableTop, so they do not use
        // up one of the 32 rows.
        Line(TableTop - Row, headings);
        Font(9);
        const QString day = SlashDate(AdToRocDate(printed.toString(QStringLiteral("yyyyMMdd"))));
        Text(Left, 280, Width, 6,
             QStringLiteral("列印日期：%1　　第 %2 / %3 頁").arg(day).arg(page).arg(pages),
             Qt::AlignRight);
        // Leaves the font that the table rows are drawn in.
        Font(10);
    }
};

}  // namespace

void PaintOwedList(QPagedPaintDevice& device, const ClassMonthTitle& title,
                   const QList<StudentRow>& rows, const QDate& printed) {
    const QList<StudentRow> owing = Owing(rows);
    // The sum takes a line of its own after the students.
    const int lines = static_cast<int>(owing.size()) + 1;
    // Rounds up: 31 students and the sum make 32 lines on one page, while 32 students make 33
    // lines and a second page holding only the sum. With nobody owing there is still one page.
    const int pages = (lines + RowsPerPage - 1) / RowsPerPage;
    QPainter painter(&device);
    OwedPage page(painter);
    for (int p = 0; p < pages; ++p) {
        // The device starts on its first page, so a new one is begun only from the second on.
        if (p > 0) device.newPage();
        page.Heading(title, p + 1, pages, printed);
        for (int r = 0; r < RowsPerPage; ++r) {
            // The index runs on across pages: the first row of the second page is 32. Rows beyond
            // the sum stay blank.
            const int i = p * RowsPerPage + r;
            const double top = TableTop + r * Row;
            if (i < owing.size())
                page.Line(top, Cells(owing.at(i).studNo, owing.at(i).name, owing.at(i).figures));
            else if (i == owing.size()) {
                page.Font(10, true);
                page.Line(top,
                          Cells(QStringLiteral("合計"), QStringLiteral("%1 人").arg(owing.size()),
                                ClassTotals(owing)));
                page.Font(10);
            }
        }
    }
}

bool WriteOwedPdf(const QString& path, const ClassMonthTitle& title, const QList<StudentRow>& rows,
                  const QDate& printed) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block destroys the writer before the buffer is read, so the PDF is complete by
        // then.
        QPdfWriter pdf(&buffer);
        pdf.setTitle(QStringLiteral("班級未繳費用名單 %1 %2").arg(title.classKey, title.feeMonth));
        pdf.setCreator(QStringLiteral("TF40130"));
        // Without margins, drawing starts at the paper's edge, which the fixed positions count on.
        // The layout must be set before painting begins to apply to the first page.
        pdf.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        PaintOwedList(pdf, title, rows, printed);
    }
    return WriteFile(path, buffer.data());
}

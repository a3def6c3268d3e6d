/*
 * Checks the parts that put the 30 fee lines on screen: the mapping between bookmarks and rows,
 * the line table, the item model over it and the status text. The table counts lines and columns
 * from 1, while bookmarks, model rows and model columns count from 0. The model answers from the
 * rows it fetched last, so a model test writes to the table first and then calls ReRead. The
 * status tests use small panels that record what they are told.
 */
#include <gtest/gtest.h>
#include <QAbstractItemModelTester>
#include <stdexcept>

#include "FeeGridModel.h"
#include "FeeGridRows.h"
#include "FeeLineTable.h"
#include "StatusReport.h"
#include "VbColor.h"

namespace {

// The direction matters for a bookmark that names nothing: it stands just outside the end the move
// starts from, at -1 forwards and 30 backwards, so one step lands on row 0 or 29. A text that
// names no row gives -2000 instead, which keeps the text "-1" apart from the place before the
// first row.
struct RowCase {
    const char* name;
    QVariant bookmark;
    bool backwards;
    int row;
};

TEST(FeeGridRows, RowForBookmark) {
    const RowCase cases[] = {
        {"null forwards", QVariant(), false, -1},
        {"null backwards", QVariant(), true, 30},
        {"empty text forwards", QString(), false, -1},
        {"first", QStringLiteral("0"), false, 0},
        {"leading blank", QStringLiteral(" 5"), true, 5},
        {"last", QStringLiteral("29"), false, 29},
        {"one past the last", QStringLiteral("30"), false, -2000},
        {"negative", QStringLiteral("-1"), false, -2000},
    };
    for (const RowCase& c : cases)
        EXPECT_EQ(RowForBookmark(c.bookmark, c.backwards), c.row) << c.name;
}

struct NeighbourCase {
    const char* name;
    QVariant bookmark;
    int step;
    QVariant expected;  // null: past the end
};

TEST(FeeGridRows, NeighbourBookmark) {
    const NeighbourCase cases[] = {
        {"first from null", QVariant(), 1, QStringLiteral("0")},
        {"last from null backwards", QVariant(), -1, QStringLiteral("29")},
        {"next", QStringLiteral("4"), 1, QStringLiteral("5")},
        {"previous", QStringLiteral("4"), -1, QStringLiteral("3")},
        {"after the last", QStringLiteral("29"), 1, QVariant()},
        {"before the first", QStringLiteral("0"), -1, QVariant()},
    };
    for (const NeighbourCase& c : cases) {
        const QVariant got = NeighbourBookmark(c.bookmark, c.step);
        // Whether there is a neighbour at all is compared first, because a null bookmark has a row
        // too (-1 forwards) and would otherwise pass through the comparison below.
        EXPECT_EQ(got.isNull(), c.expected.isNull()) << c.name;
        if (!c.expected.isNull()) {
            // Compared by row and not by text, so the exact form of a bookmark stays free: " 5"
            // and "5" are the same row.
            EXPECT_EQ(RowForBookmark(got, false), RowForBookmark(c.expected, false)) << c.name;
        }
    }
}

TEST(FeeGridRows, CellsOutsideTheGridAreNull) {
    FeeLineTable table;
    table.WriteLineNumbers();
    table.Cell(30, FeeLineTable::LineRemark) = QStringLiteral("last");
    EXPECT_EQ(FeeCellText(table, BookmarkForRow(0), 0).toString(), QStringLiteral("0001"));
    EXPECT_EQ(FeeCellText(table, BookmarkForRow(29), 7).toString(), QStringLiteral("last"));
    EXPECT_TRUE(FeeCellText(table, BookmarkForRow(30), 0).isNull());
    EXPECT_TRUE(FeeCellText(table, BookmarkForRow(0), 8).isNull());
    EXPECT_TRUE(FeeCellText(table, BookmarkForRow(0), -1).isNull());
}

TEST(FeeLineTable, ClearingKeepsTheLineNumbers) {
    FeeLineTable table;
    table.WriteLineNumbers();
    for (int column = FeeLineTable::FeeKind; column <= FeeLineTable::FeeGridColumns; ++column)
        table.Cell(12, column) = QStringLiteral("x");
    table.Clear();
    EXPECT_EQ(table.Cell(12, FeeLineTable::LineNo), QStringLiteral("0012"));
    // An untouched line is checked too, since Clear works on the whole table and must leave the
    // number of each line alone.
    EXPECT_EQ(table.Cell(30, FeeLineTable::LineNo), QStringLiteral("0030"));
    for (int column = FeeLineTable::FeeKind; column <= FeeLineTable::FeeGridColumns; ++column)
        EXPECT_TRUE(table.Cell(12, column).isEmpty()) << column;
}

// The order of the members matters: the model is built on the table, and the tester on the model,
// so they are also destroyed in the reverse order. The tester is in place before SetUp runs and
// therefore watches the first ReRead as well; in Fatal mode a breach of Qt's item model rules
// aborts the run.
class FeeGridModelTest : public testing::Test {
  protected:
    void SetUp() override {
        table.WriteLineNumbers();
        model.ReRead();
    }
    // Takes the model's own indexes: what is written to table.Cell(2, FeeKind) is read here as
    // Cell(1, 1).
    QVariant Cell(int row, int column, int role = Qt::DisplayRole) {
        return model.data(model.index(row, column), role);
    }
    FeeLineTable table;
    FeeGridModel model{table};
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(FeeGridModelTest, RepaintShowsTheRowsFetchedLastAndReReadFetchesAnew) {
    table.Cell(1, FeeLineTable::FeeKind) = QStringLiteral("A1");
    // Repaint draws again from the rows already fetched, so the A1 just written stays unseen until
    // ReRead.
    model.Repaint();
    EXPECT_EQ(Cell(0, 1).toString(), QString());
    model.ReRead();
    EXPECT_EQ(Cell(0, 1).toString(), QStringLiteral("A1"));
    EXPECT_EQ(Cell(29, 0).toString(), QStringLiteral("0030"));
}

// Reading the same lines again keeps the rows fetched; a change of any one cell is fetched.
TEST_F(FeeGridModelTest, ReReadFetchesAChangeOfAnyOneCell) {
    for (int row : {1, 17, FeeLineTable::MaxFeeLines})
        for (int column = FeeLineTable::LineNo; column <= FeeLineTable::FeeGridColumns; ++column) {
            // The text differs for each cell, for example r17c3, so a value taken from a wrong row
            // or column cannot pass.
            const QString text = QStringLiteral("r%1c%2").arg(row).arg(column);
            table.Cell(row, column) = text;
            model.ReRead();
            EXPECT_EQ(Cell(row - 1, column - 1).toString(), text) << row << ' ' << column;
            // Nothing has changed since the last call, and the rows kept must still give the same
            // text.
            model.ReRead();
            EXPECT_EQ(Cell(row - 1, column - 1).toString(), text) << row << ' ' << column;
        }
    // An empty text where none was is a change too: an editor tells them apart.
    ASSERT_TRUE(Cell(1, FeeLineTable::FeeKind - 1).toString().isNull());
    table.Cell(2, FeeLineTable::FeeKind) = QStringLiteral("");
    model.ReRead();
    EXPECT_FALSE(Cell(1, FeeLineTable::FeeKind - 1).toString().isNull());
}

TEST_F(FeeGridModelTest, LinesWithANegativeTotalAreLightRedInTheStyledColumns) {
    table.Cell(2, FeeLineTable::FeeKind) = QStringLiteral("A1");
    // The amount carries its thousands separator, as the grid shows it, and must still be
    // recognised as negative.
    table.Cell(2, FeeLineTable::LineTotal) = QStringLiteral("-1,500");
    table.Cell(3, FeeLineTable::LineTotal) = QStringLiteral("1,500");
    model.ReRead();
    for (int column : {1, 3, 4, 5, 6, 7})
        EXPECT_EQ(Cell(1, column, Qt::BackgroundRole).value<QColor>(), ScreenColor::LightRed)
            << column;
    // Column 2 keeps its locked colour even on a negative line.
    EXPECT_EQ(Cell(1, 2, Qt::BackgroundRole).value<QColor>(), ScreenColor::Locked);
    EXPECT_NE(Cell(2, 1, Qt::BackgroundRole).value<QColor>(), ScreenColor::LightRed);
}

TEST_F(FeeGridModelTest, LayoutOfTheColumns) {
    EXPECT_EQ(model.headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("1學期\n2每月\n3每期"));
    for (int column : {0, 2})
        EXPECT_FALSE(model.flags(model.index(0, column)) & Qt::ItemIsEditable);
    for (int column : {1, 3, 4, 5, 6, 7})
        EXPECT_TRUE(model.flags(model.index(0, column)) & Qt::ItemIsEditable) << column;
    // The mask drops the vertical bits, so only the horizontal alignment is compared.
    EXPECT_EQ(Cell(0, 4, Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    EXPECT_EQ(Cell(0, 5, Qt::ForegroundRole).value<QColor>(), VbColor(0x000000C0));
}

struct CountingPanel : StatusPanel {
    int paints = 0;
    void ShowNow(const QString&) override { ++paints; }
};

TEST(StatusReport, TheTextAlreadyShownIsNotPaintedAgain) {
    CountingPanel panel;
    StatusReport status(panel);
    status.ReportStatus(StatusText::RosterQuery);
    status.ReportStatus(StatusText::RosterQuery);
    EXPECT_EQ(panel.paints, 1);
    status.ReportStatus(StatusText::FeeQuery);  // differs by its trailing blanks
    status.ReportStatus(QString());
    // The repeated text adds no paint, while the fee query and the empty text add one each: 1 + 1
    // + 1 = 3.
    EXPECT_EQ(panel.paints, 3);
}

// The panel is told of work begun and ended in pairs, also when the work ends by an error.
TEST(StatusReport, WorkUnderWayIsShownUntilItsOutermostEnd) {
    struct BusyPanel : StatusPanel {
        QList<bool> shown;
        void ShowNow(const QString&) override {}
        void ShowBusy(bool busy) override { shown.append(busy); }
    } panel;
    StatusReport status(panel);
    try {
        // Both objects need names: an unnamed one would be destroyed at the end of its own
        // statement. The throw unwinds inner first and then outer, before the handler is entered.
        const StatusReport::Working outer(status);
        const StatusReport::Working inner(status);
        throw std::runtime_error("failed");
    } catch (const std::runtime_error&) {
    }
    // Each nested piece of work is reported, not just the outermost, so a panel must count the
    // pairs to know when all work has ended.
    EXPECT_EQ(panel.shown, (QList<bool>{true, true, false, false}));
}

}  // namespace

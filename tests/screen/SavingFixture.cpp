/*
 * Supplies the data and helpers for tests of saving and deleting fees. Seed and Stored write rows
 * straight to the database, SetLine and ClearLine change the lines on screen, and the remaining
 * methods read tables back as lists of text. Rows written by Stored reach the screen only when a
 * class is loaded afterwards. The readers bring their rows into a fixed order, so results can be
 * compared directly.
 */
#include "SavingFixture.h"

#include "text/TextRoutines.h"

// Needs no fixture object, so a test that opens the real window can use the same rows.
void SavingFixture::Seed(ScreenDatabase& db) {
    db.Class(QStringLiteral("C1"), QStringLiteral("甲班"), QStringLiteral("97"),
             QStringLiteral("20080801"), QString());
    for (const auto& [number, name] : {std::pair{"S1", "王小明"}, std::pair{"S2", "李小華"}}) {
        db.Student(QString::fromUtf8(number), QString::fromUtf8(name));
        db.Enrol(QStringLiteral("C1"), QString::fromUtf8(number), QStringLiteral("20080901"));
    }
    // Each name is 費 followed by the code, the same rule SetLine uses for the name on screen.
    for (const char* kind : {"A1", "B2", "C3", "Z1", "Z3"})
        db.FeeKind(QString::fromLatin1(kind), QStringLiteral("費") + QString::fromLatin1(kind));
    db.ProcessingFlag(QStringLiteral("C1"), QStringLiteral("S1"), QStringLiteral("Y"));
    // Class C2 is not created here; a test that needs it adds the class and the enrolment itself.
    db.ProcessingFlag(QStringLiteral("C2"), QStringLiteral("S1"), QStringLiteral("Y"));
    db.ProcessingFlag(QStringLiteral("C1"), QStringLiteral("S2"), QStringLiteral("Y"));
}

void SavingFixture::Stored(const QString& seq, const QString& kind, const QString& way,
                           const QString& amount, const QString& discount, const QString& remark,
                           const QString& lineRemark) {
    // The discount carries its own sign and is added: 1000 with -100 gives a total of 900.
    const QString total = PlainNumber(TextValue(amount) + TextValue(discount));
    db_.Line(QStringLiteral("C1"), QStringLiteral("200812"), QStringLiteral("S1"), seq, kind, way,
             amount, discount, total, remark, lineRemark);
}

// Writes the cells directly, with no look-up of the code, so a test can set up any line. The
// totals are therefore recomputed here and Changed is raised by hand.
void SavingFixture::SetLine(int row, const QString& kind, const QString& way, const QString& amount,
                            const QString& discount, const QString& lineRemark) {
    FeeLineTable& table = logic.table;
    table.Cell(row, FeeLineTable::FeeKind) = kind;
    table.Cell(row, FeeLineTable::FeeName) = QStringLiteral("費") + kind;
    table.Cell(row, FeeLineTable::FeeWay) = way;
    table.Cell(row, FeeLineTable::Amount) = FormatAmount(TextValue(amount));
    table.Cell(row, FeeLineTable::Discount) = FormatAmount(TextValue(discount));
    table.Cell(row, FeeLineTable::LineRemark) = lineRemark;
    logic.feeLines.ComputeTotals();
    logic.state.Changed = 1;
}

void SavingFixture::ClearLine(int row) {
    // Columns count from 1, so the last one is included in the loop.
    for (int column = FeeLineTable::FeeKind; column <= FeeLineTable::FeeGridColumns; ++column)
        logic.table.Cell(row, column).clear();
    logic.feeLines.ComputeTotals();
    logic.state.Changed = 1;
}

QStringList SavingFixture::Lines() {
    // Not limited to one class: lines of S1 under any class in the month are returned.
    return db_.Rows(QStringLiteral(
        "select DATA_SEQ,FEE_KIND,FEE_WAY,FEE_AMT,DISC_AMT,ADJ_AMT,REMK,REMK2 from TFT08 "
        "where STUD_NO='S1' and FEE_YM='200812' order by DATA_SEQ"));
}

QStringList SavingFixture::Summary() {
    QStringList rows = db_.Rows(QStringLiteral(
        "select FEE_WAY,COLL_AMT,PAY_AMT,MONTH_COLL_AMT,MONTH_PAY_AMT,MODIFY_ID from TFM05 "
        "where STUD_NO='S1' and FEE_YM='200812'"));
    // The query sets no order and engines may differ, so the rows are sorted here.
    rows.sort();
    return rows;
}

QStringList SavingFixture::Flags() {
    // Reads the whole table, so a flag changed for another student or class shows up too.
    QStringList rows = db_.Rows(QStringLiteral("select CLASS_NO,STUD_NO,PROC_YN from TFM06"));
    rows.sort();
    return rows;
}

QStringList SavingFixture::Dump() {
    QStringList rows;
    // Each table's rows are sorted on their own and follow a heading with its name, so two dumps
    // differ when a row's content changes but not when the engine merely returns rows in another
    // order.
    for (const char* table : {"TFT08", "TFM05", "TFM06", "TFT09"}) {
        QStringList own = db_.Rows(QStringLiteral("select * from ") + QString::fromLatin1(table));
        own.sort();
        rows.append(QString::fromLatin1(table) + u':');
        rows.append(own);
    }
    return rows;
}

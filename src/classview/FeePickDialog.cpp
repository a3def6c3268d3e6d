/*
 * Builds a modal table with one row per fee kind, lets the clerk tick and edit rows, and turns the
 * ticked ones back into fee lines. The row number is the only link between the table and `kinds`:
 * rows are filled in list order and read back by the same index once the dialog has closed. What
 * the clerk cannot edit is taken from the original line, the rest from the cells.
 */
#include "FeePickDialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "look/ScreenFonts.h"

#include "text/TextRoutines.h"

namespace {

// `Columns` stands last so that its value, 6, is the number of columns. A new column goes before
// it and needs a heading at the same position and an item in every row.
enum Column { Kind, Name, Way, Amount, Discount, Remark, Columns };

QTableWidgetItem* Fixed(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// A line as the fee screen takes it: fee way and remark upper-cased, a positive discount held
// negative.
MonthLine LineOf(const QTableWidget& table, int row, const MonthLine& kind) {
    // Starting from a copy keeps the kind and name, which the dialog does not let the clerk
    // change.
    MonthLine line = kind;
    line.way = table.item(row, Way)->text().trimmed().toUpper();
    line.amount = AmountValue(table.item(row, Amount)->text());
    const double discount = AmountValue(table.item(row, Discount)->text());
    // Either sign gives the same result: 200 and -200 both become -200.
    line.discount = discount > 0 ? -discount : discount;
    line.lineRemark = table.item(row, Remark)->text().trimmed().toUpper();
    return line;
}

}  // namespace

QList<MonthLine> PickFeeLines(QWidget* parent, const QList<MonthLine>& kinds) {
    QDialog dialog(parent);
    UseScreenFonts(dialog);  // a list of Chinese names, in the suite's Ming face
    dialog.setObjectName(QStringLiteral("FeePick"));
    dialog.setWindowTitle(QStringLiteral("套用費用"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(
        QStringLiteral("勾選要套用的費用項目，可修改收費方式、金額、折讓與備註："), &dialog));
    auto* table = new QTableWidget(static_cast<int>(kinds.size()), Columns, &dialog);
    table->setObjectName(QStringLiteral("grdPICK"));
    table->setHorizontalHeaderLabels({QStringLiteral("費用項目"), QStringLiteral("費用名稱"),
                                      QStringLiteral("期/月收"), QStringLiteral("應收金額"),
                                      QStringLiteral("折讓金額"), QStringLiteral("備註")});
    table->verticalHeader()->hide();
    for (int row = 0; row < kinds.size(); ++row) {
        const MonthLine& kind = kinds.at(row);
        QTableWidgetItem* code = Fixed(kind.listedKind);
        code->setFlags(code->flags() | Qt::ItemIsUserCheckable);
        // The check box is drawn only once the item has a check state, so the unticked state is
        // set explicitly.
        code->setCheckState(Qt::Unchecked);
        table->setItem(row, Kind, code);
        table->setItem(row, Name, Fixed(kind.name));
        table->setItem(row, Way, new QTableWidgetItem(kind.way));
        table->setItem(row, Amount, new QTableWidgetItem(FormatAmount(kind.amount)));
        // Empty cells still get an item, because LineOf reads through item(), which is null for a
        // cell that was never given one.
        table->setItem(row, Discount, new QTableWidgetItem(QString()));
        table->setItem(row, Remark, new QTableWidgetItem(QString()));
    }
    table->horizontalHeader()->setSectionResizeMode(Name, QHeaderView::Stretch);
    layout->addWidget(table);
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("預覽"), QDialogButtonBox::AcceptRole)
        ->setObjectName(QStringLiteral("cmdPREVIEW"));
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("cmdCANCEL"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(720, 480);
    QList<MonthLine> picked;
    if (dialog.exec() != QDialog::Accepted) return picked;
    // The dialog is closed but still exists here, so its cells can be read. The picked lines keep
    // the order of `kinds`.
    for (int row = 0; row < kinds.size(); ++row)
        if (table->item(row, Kind)->checkState() == Qt::Checked)
            picked.append(LineOf(*table, row, kinds.at(row)));
    return picked;
}

/*
 * Shows the prepared lines in a modal list and returns whether the person chose to write them. It
 * changes no data itself; the caller acts on the answer.
 */
#include "FillPreviewDialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "look/ScreenFonts.h"

bool ConfirmFill(QWidget* parent, const QString& title, const QStringList& lines) {
    // The dialog lives on the stack and owns its layout and controls, so they are gone when the
    // function returns.
    QDialog dialog(parent);
    UseScreenFonts(dialog);  // a list of Chinese names, in the suite's Ming face
    dialog.setObjectName(QStringLiteral("FillPreview"));
    dialog.setWindowTitle(QStringLiteral("預覽"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(title, &dialog));
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("lstPREVIEW"));
    list->addItems(lines);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* write =
        buttons->addButton(QStringLiteral("確定寫入"), QDialogButtonBox::AcceptRole);
    write->setObjectName(QStringLiteral("cmdWRITE"));
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("cmdCANCEL"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(760, 480);
    // Closing the window or pressing Escape also ends as a rejection, so only the accepting button
    // gives true.
    return dialog.exec() == QDialog::Accepted;
}

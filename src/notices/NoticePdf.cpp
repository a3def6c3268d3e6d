/*
 * Writes a set of notices to a PDF file by running PaintNotices on a QPdfWriter.
 */
#include "NoticePdf.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include "FeeNotice.h"
#include "NoticePainter.h"

bool WriteNoticePdf(const QString& path, const NoticeSet& set, const QDate& printed) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    {
        // The writer works on `file`, so it lives only in this block and is gone before the file's
        // error state is read.
        QPdfWriter pdf(&file);
        pdf.setTitle(QStringLiteral("學生繳費通知單 %1 %2").arg(set.classKey, set.feeMonth));
        pdf.setCreator(QStringLiteral("TF40140"));
        pdf.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        PaintNotices(pdf, set, printed);
    }
    return file.error() == QFileDevice::NoError;
}

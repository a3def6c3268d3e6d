/*
 * Turns a PDF into one text per page by running pdftotext and splitting its output at the form
 * feeds.
 */
#include "NoticeFixture.h"

#include <QProcess>

QStringList PdfPages(const QString& path) {
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // A failed or overlong run gives an empty list, so callers check the page count before
    // indexing.
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0) return {};
    QStringList pages = QString::fromUtf8(tool.readAllStandardOutput()).split(u'\f');
    // A form feed also ends the last page, which leaves an empty piece behind it.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

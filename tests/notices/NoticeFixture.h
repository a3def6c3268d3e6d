#pragma once

#include <QString>
#include <QStringList>

// The pages of a PDF as text (pdftotext -layout), one entry per page.
QStringList PdfPages(const QString& path);

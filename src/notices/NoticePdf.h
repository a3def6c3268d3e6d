#pragma once

#include <QDate>
#include <QString>

struct NoticeSet;

// Writes the notices to an A4 PDF with its Chinese text embedded. Answers false, writing
// nothing, when the file cannot be created.
bool WriteNoticePdf(const QString& path, const NoticeSet& set, const QDate& printed);

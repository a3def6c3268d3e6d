#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include "ClassExport.h"

class QPagedPaintDevice;

// The list of who still owes in a class month on A4 pages: branch, class and month at the top,
// one line per student owing with what is open per fee way and in all, the class's sum last.
// `printed` is the day shown at the foot of each page.
void PaintOwedList(QPagedPaintDevice& device, const ClassMonthTitle& title,
                   const QList<StudentRow>& rows, const QDate& printed);

// Writes the owed list to an A4 PDF with its Chinese text embedded; false, nothing written,
// when the file cannot be created.
bool WriteOwedPdf(const QString& path, const ClassMonthTitle& title, const QList<StudentRow>& rows,
                  const QDate& printed);

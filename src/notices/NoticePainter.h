#pragma once

#include <QDate>

#include "FeeNotice.h"

class QPagedPaintDevice;

// Draws the notices of a set on a printer or a PDF, one notice to a page: the school's
// heading, branch, class, student and fee month, the lines in a table of MaxNoticeLines rows,
// the totals per fee way, received and still open, and the remark. `printed` is the day shown
// at the foot of each page.
void PaintNotices(QPagedPaintDevice& device, const NoticeSet& set, const QDate& printed);

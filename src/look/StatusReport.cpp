/*
 * Passes a status text to the panel when it differs.
 */
#include "StatusReport.h"

void StatusReport::ReportStatus(const QString& text) {
    if (text == text_) return;
    text_ = text;
    panel_.ShowNow(text);
}

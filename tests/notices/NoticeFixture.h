#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include "ScreenFixture.h"
#include "startup/RunContext.h"

// A database of branch "01" that the demo user may reach: connect.TXT laid out, the rows the
// connection test and the right check need, and a started-up run of TF40140 over it.
class NoticeDatabase : public ScreenDatabase {
  public:
    explicit NoticeDatabase(const Backend& backend);

    // Rows for start-up only, for a database that gets no demo data.
    void AllowDemoUser();
    // Runs start-up as the demo user; false when it did not start.
    bool StartUp();
    RunContext& Run() { return run_; }

  private:
    RunContext run_;
};

// The pages of a PDF as text (pdftotext -layout), one entry per page.
QStringList PdfPages(const QString& path);

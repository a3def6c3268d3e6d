#pragma once

#include <QString>

#include "ScreenFixture.h"
#include "startup/RunContext.h"

// A screen database that the suite's programs start up on as the demo user: connect.TXT laid
// out beside the program, and a run of a program over it.
class SuiteDatabase : public ScreenDatabase {
  public:
    explicit SuiteDatabase(const Backend& backend);

    // The rows of the connection test and the demo user's rights, for a database that gets
    // no demo data.
    void AllowDemoUser();
    // Runs the start-up of programId as the demo user of branch "01"; false when it did not
    // start.
    bool StartUp(const QString& programId);
    RunContext& Run() { return run_; }

  private:
    RunContext run_;
};

#pragma once

#include <QDate>

class Gateway;

struct DemoScale {
    int classGroups = 1;     // copies of the dozen classes, each copy with students of its own
    int historyMonths = 12;  // how far back fee lines and payments go
};

struct DemoCounts {
    qint64 students = 0;
    qint64 classes = 0;
    qint64 enrolments = 0;
    qint64 feeLines = 0;
    qint64 payments = 0;
};

// Fills a database holding the empty schema with branch "01" of a cram school and
// kindergarten: classes that run, have ended, are closed (STATUS_CODE '2') or end on the 1st of
// a month; students with enrolments of every status; fee kinds including "Z1" and "Z3"; fee
// lines with their summary rows and posted payments around today; processing flags; the users
// "demo" (may run TF40110) and "guest" (may not); and the rows the connection test counts.
// Every date is relative to `today`; the same today and scale always give the same rows.
DemoCounts WriteDemoData(Gateway& db, const QDate& today, const DemoScale& scale = {});

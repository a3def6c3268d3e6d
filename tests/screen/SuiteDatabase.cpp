/*
 * Gives a program's start-up the surroundings it needs on a test database. The constructor writes
 * the connection text into the application directory, and StartUp later runs with that same
 * directory.
 */
#include "SuiteDatabase.h"

#include <QDir>
#include <QFile>

#include "startup/StartUp.h"

SuiteDatabase::SuiteDatabase(const Backend& backend) : ScreenDatabase(backend) {
    // Nothing is written for an unavailable database, yet the object is still constructed.
    if (!Database().Unavailable().isEmpty()) return;
    QFile file(QDir(Database().AppDir()).filePath(QStringLiteral("connect.TXT")));
    if (file.open(QIODevice::WriteOnly)) file.write(Database().ConnectionText().toUtf8());
}

void SuiteDatabase::AllowDemoUser() {
    Database().ExecAll(
        {"insert into TCM00 values ('TF', 'x')", "insert into FNC01 values ('TF', 'x')",
         "insert into PMC01 values ('demo', 'x')", "insert into PMT03 values ('demo', 'OFFICE')",
         "insert into PMT01 values ('OFFICE', 'TF40110')",
         "insert into PMT01 values ('OFFICE', 'TF40120')",
         "insert into PMT01 values ('OFFICE', 'TF40140')"});
}

bool SuiteDatabase::StartUp(const QString& programId) {
    // Every result other than StartedUp comes back as false.
    return RunStartUp(run_, programId, QStringLiteral("demo x 01 y"), Database().AppDir(),
                      Database().Person()) == StartedUp;
}

#include "NoticeFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include "startup/StartUp.h"

NoticeDatabase::NoticeDatabase(const Backend& backend) : ScreenDatabase(backend) {
    if (!Database().Unavailable().isEmpty()) return;
    QFile file(QDir(Database().AppDir()).filePath(QStringLiteral("connect.TXT")));
    if (file.open(QIODevice::WriteOnly)) file.write(Database().ConnectionText().toUtf8());
}

void NoticeDatabase::AllowDemoUser() {
    Database().ExecAll(
        {"insert into TCM00 values ('TF', 'x')", "insert into FNC01 values ('TF', 'x')",
         "insert into PMC01 values ('demo', 'x')", "insert into PMT03 values ('demo', 'OFFICE')",
         "insert into PMT01 values ('OFFICE', 'TF40120')",
         "insert into PMT01 values ('OFFICE', 'TF40140')"});
}

bool NoticeDatabase::StartUp() {
    return RunStartUp(run_, QStringLiteral("TF40140"), QStringLiteral("demo x 01 y"),
                      Database().AppDir(), Database().Person()) == StartedUp;
}

QStringList PdfPages(const QString& path) {
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0) return {};
    QStringList pages = QString::fromUtf8(tool.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

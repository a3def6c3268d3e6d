// A stand-in for a sibling program, started by the tests. Told by its environment what to do:
//   TF_STUB_RECORD_DIR  write <dir>/<own file name>.args: the process id, the number of arguments,
//                       then each argument on a line of its own
//   TF_STUB_RECORD_ENV  with TF_STUB_RECORD_DIR: also write <dir>/<own file name>.env, NAME=value
//                       of each variable named in this comma-separated list that is set
//   TF_STUB_WAIT_FOR    wait until this file exists (at most 30 s)
//   TF_STUB_DATABASE, TF_STUB_SQL   run the statement on the database, as another program of
//                       the suite writes while the screen waits
//   TF_STUB_STATUS      the exit status
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cstdio>
#include <cstdlib>

#include "data/DbError.h"
#include "data/DirectGateway.h"

namespace {

void Record(const QString& folder, char** argv, int argc) {
    QFile file(QDir(folder).filePath(QFileInfo(QFile::decodeName(argv[0])).fileName() +
                                     QStringLiteral(".args")));
    if (!file.open(QIODevice::WriteOnly)) std::exit(90);
    QByteArray text = QByteArray::number(getpid()) + '\n' + QByteArray::number(argc - 1) + '\n';
    for (int i = 1; i < argc; ++i) text += QByteArray(argv[i]) + '\n';
    file.write(text);
}

void RecordEnvironment(const QString& folder, const char* program) {
    QFile file(QDir(folder).filePath(QFileInfo(QFile::decodeName(program)).fileName() +
                                     QStringLiteral(".env")));
    if (!file.open(QIODevice::WriteOnly)) std::exit(90);
    for (const QString& name : qEnvironmentVariable("TF_STUB_RECORD_ENV").split(u','))
        if (qEnvironmentVariableIsSet(qPrintable(name)))
            file.write((name + u'=' + qEnvironmentVariable(qPrintable(name)) + u'\n').toUtf8());
}

void WaitFor(const QString& path) {
    for (int i = 0; i < 3000 && !QFile::exists(path); ++i) QThread::msleep(10);
}

}  // namespace

int main(int argc, char** argv) {
    // Recorded before Qt sees the arguments.
    if (qEnvironmentVariableIsSet("TF_STUB_RECORD_DIR"))
        Record(qEnvironmentVariable("TF_STUB_RECORD_DIR"), argv, argc);
    if (qEnvironmentVariableIsSet("TF_STUB_RECORD_DIR") &&
        qEnvironmentVariableIsSet("TF_STUB_RECORD_ENV"))
        RecordEnvironment(qEnvironmentVariable("TF_STUB_RECORD_DIR"), argv[0]);
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("TF_STUB_WAIT_FOR"))
        WaitFor(qEnvironmentVariable("TF_STUB_WAIT_FOR"));
    if (qEnvironmentVariableIsSet("TF_STUB_SQL")) {
        try {
            DirectGateway db(qEnvironmentVariable("TF_STUB_DATABASE"), QDir::currentPath());
            db.ExecuteStatement(qEnvironmentVariable("TF_STUB_SQL"));
        } catch (const DbError& error) {
            std::fprintf(stderr, "stub: %s\n", qPrintable(error.Description()));
            return 91;
        }
    }
    return qEnvironmentVariableIntValue("TF_STUB_STATUS");
}

// Writes the help document of the installation from its text:
//   TF40110-helpdoc <help text> <folder>
#include <QDir>
#include <QFile>
#include <cstdio>

#include "HelpDocument.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: TF40110-helpdoc <help text> <folder>\n");
        // Exit status 2 means wrong usage; 1 means a file could not be read or written.
        return 2;
    }
    QFile source(QFile::decodeName(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "TF40110-helpdoc: cannot read %s\n", argv[1]);
        return 1;
    }
    const QDir folder(QFile::decodeName(argv[2]));
    QFile document(folder.filePath(HelpDocumentName()));
    // The tests run left to right and stop at the first failure: the folder must exist before the
    // file is opened in it, and the flush brings out write errors that buffering would hold back.
    if (!folder.mkpath(QStringLiteral(".")) || !document.open(QIODevice::WriteOnly) ||
        document.write(HelpRtf(QString::fromUtf8(source.readAll()))) < 0 || !document.flush()) {
        std::fprintf(stderr, "TF40110-helpdoc: cannot write %s\n", qPrintable(document.fileName()));
        return 1;
    }
    return 0;
}

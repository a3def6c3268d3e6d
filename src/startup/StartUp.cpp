#include "StartUp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "data/DbError.h"
#include "data/DirectGateway.h"
#include "data/Queries.h"
#include "data/RemoteGateway.h"
#include "text/Big5.h"
#include "text/Dialogs.h"
#include "text/TextRoutines.h"

namespace {

const QString ConnectionFileName = QStringLiteral("connect.TXT");

QString WithOneSeparator(const QString& dir) {
    QString native = QDir::toNativeSeparators(dir);
    while (native.endsWith(QDir::separator())) native.chop(1);
    return native + QDir::separator();
}

// No connection text comes near this; a longer first line is a damaged file, and reading it
// whole would let the file decide how much memory start-up takes.
constexpr qint64 MaxFirstLineBytes = 8 * 1024;

// Line 1 of the connection file, read in the Big5 code page; null when it cannot be read or
// is longer than any connection text.
QString FirstLine(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArray line = file.readLine(MaxFirstLineBytes + 2);  // room for CR LF
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    if (line.size() > MaxFirstLineBytes) return {};
    return Big5::Decode(line);
}

void ReportNotConnected(Dialogs& dialogs) {
    dialogs.Show(QStringLiteral("連線失敗！"), QStringLiteral("檢查"), MsgIcon::Information);
}

// Chooses the mode and opens its gateway; answers the test table, or raises DbError.
QString OpenGateway(RunContext& context, Dialogs& dialogs) {
    if (context.ConnectionText.left(4).toLower() == u"http") {
        context.ConnectionMode = Gateway::RemoteMode;
        context.Connection = OpenRemoteGateway(context.ConnectionText, context.AppDir, dialogs);
        return QStringLiteral("FNC01");
    }
    context.ConnectionMode = Gateway::DirectMode;
    context.Connection = std::make_unique<DirectGateway>(context.ConnectionText, context.AppDir);
    return QStringLiteral("TCM00");
}

}  // namespace

QString ArgumentText(const QStringList& arguments) {
    return arguments.join(u' ');
}

void ParseCommandLine(RunContext& context, const QString& argumentText) {
    if (argumentText.isEmpty()) return;
    QString work = argumentText;
    context.UserId = NextToken(work);
    context.CmdToken2 = NextToken(work);
    context.BranchCode = NextToken(work);
    context.CmdToken4 = NextToken(work);
}

bool ConnectDatabase(RunContext& context, const QString& programDir, Dialogs& dialogs) {
    context.AppDir = WithOneSeparator(programDir);
    const QString path = context.AppDir + ConnectionFileName;
    const QFileInfo info(path);
    const QString line = info.isFile() ? FirstLine(path) : QString();
    if (line.isEmpty()) {
        ReportNotConnected(dialogs);
        return false;
    }
    QString rest = line;
    context.ConnectionText = NextToken(rest, QStringLiteral(","));
    try {
        const QString table = OpenGateway(context, dialogs);
        const QString answer = LookupFields(context.Db(), QStringLiteral("Count(*)"), table);
        if (TextValue(answer) != 0) return true;
    } catch (const DbError&) {
        // Any failure of the connection or of its test means the database is not usable.
    }
    ReportNotConnected(dialogs);
    return false;
}

// Answers StartedUp when the user holds the right; otherwise the connection is closed and
// the answer is the exit status: NoRight, or NotConnected when the right query failed.
int CheckProgramRight(RunContext& context, const QString& programId, Dialogs& dialogs) {
    SqlStatement statement;
    statement << u"Select COUNT(*) FROM PMC01 A ,PMT03 B ,PMT01 C WHERE A.USER_ID=";
    statement.Literal(NzText(context.UserId))
        << u" AND A.USER_ID=B.USER_ID AND B.GROUP_ID=C.GROUP_ID AND PROG_ID=";
    statement.Literal(programId);
    int status = NoRight;
    try {
        if (TextValue(QueryScalar(context.Db(), statement)) > 0) return StartedUp;
        dialogs.Show(QStringLiteral("您沒有使用本程式的權限！"), QStringLiteral("檢查"),
                     MsgIcon::Error);
    } catch (const DbError&) {
        ReportNotConnected(dialogs);
        status = NotConnected;
    }
    if (context.ConnectionMode == Gateway::DirectMode && context.Connection) {
        context.Connection->Close();
        context.Connection.reset();
    }
    return status;
}

int RunStartUp(RunContext& context, const QString& programId, const QString& argumentText,
               const QString& programDir, Dialogs& dialogs) {
    ParseCommandLine(context, argumentText);
    if (context.UserId.isEmpty()) return NoUser;
    if (!ConnectDatabase(context, programDir, dialogs)) return NotConnected;
    return CheckProgramRight(context, programId, dialogs);
}

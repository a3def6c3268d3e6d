#include "DbErrorMessage.h"

#include "DbError.h"

QString DbErrorMessage(const DbError& error) {
    const QString cr(QLatin1Char('\r'));
    if (error.Number() == DbError::TimeoutNumber)
        return QStringLiteral("網路壅塞造成功能並未執行成功，請將此狀況告知系統人員：") + cr + cr +
               error.Description();
    return QStringLiteral("執行錯誤，請將此狀況告知系統人員：") + cr + cr +
           QStringLiteral("Error Code:") + QString::number(error.Number()) + cr +
           error.Description();
}

QString DbErrorTitle() {
    return QStringLiteral("SQL 問題");
}

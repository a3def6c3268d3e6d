#include "StudentMonthTransaction.h"

#include <QCryptographicHash>
#include <QtEndian>

#include "data/Gateway.h"

StudentMonthTransaction::StudentMonthTransaction(Gateway& gateway, const QString& branch,
                                                 const QString& classKey, const QString& feeMonth,
                                                 const QString& studNo,
                                                 std::chrono::milliseconds wait)
    : gateway_(gateway) {
    gateway_.BeginTurn(Turn(branch, classKey, feeMonth, studNo), wait);
}

StudentMonthTransaction::~StudentMonthTransaction() {
    if (!committed_) gateway_.RollbackTransaction();
}

void StudentMonthTransaction::Commit() {
    gateway_.CommitTransaction();
    committed_ = true;
}

// Every program of the suite that takes a student month's turn must number it alike: the
// first eight bytes of the SHA-1 of the key's parts, separated by a unit separator.
qint64 StudentMonthTransaction::Turn(const QString& branch, const QString& classKey,
                                     const QString& feeMonth, const QString& studNo) {
    const QByteArray key =
        QStringList{QStringLiteral("student month"), branch, classKey, feeMonth, studNo}
            .join(QChar(0x1F))
            .toUtf8();
    const QByteArray digest = QCryptographicHash::hash(key, QCryptographicHash::Sha1);
    return qFromBigEndian<qint64>(digest.constData());
}

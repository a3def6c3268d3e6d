#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

// An error of the database layer (or of the remote service), with the number and the
// description the person is shown. Descriptions never carry a password.
class DbError : public std::runtime_error {
  public:
    DbError(qint32 number, const QString& description)
        : std::runtime_error(description.toStdString()),
          number_(number),
          description_(description) {}
    qint32 Number() const { return number_; }
    const QString& Description() const { return description_; }

    // The data provider's time-out / busy number; the screen shows a congestion message for it.
    static constexpr qint32 TimeoutNumber = -2147217871;

  private:
    qint32 number_;
    QString description_;
};

// Reads a piece of work depended on answer differently now than when the program read them:
// another program wrote in between, and nothing of the work was written. Names the queries
// (as the program built them, unsigned) whose answers differ.
class ReadsChanged : public DbError {
  public:
    // The number such a refusal carries: the HTTP status of a conflict.
    static constexpr qint32 ConflictNumber = 409;

    explicit ReadsChanged(QStringList queries)
        : DbError(ConflictNumber, QStringLiteral("資料在讀取之後已被變更，沒有寫入任何資料。")),
          queries_(std::move(queries)) {}
    const QStringList& Queries() const { return queries_; }

  private:
    QStringList queries_;
};

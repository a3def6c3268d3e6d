#pragma once

#include <QStringList>
#include <QVariant>

class Gateway;

// Gathers the rows of one table and writes them as multi-row INSERT statements, so that a
// few hundred thousand rows load in seconds on every engine. A QString value is written as
// a quoted literal, any number as plain decimal text.
class RowWriter {
  public:
    RowWriter(Gateway& db, const QString& table, const QStringList& columns);

    void Add(const QVariantList& values);
    // Writes what is still gathered; call it before the writer goes away.
    void Flush();
    qint64 Count() const { return count_; }

  private:
    static constexpr int RowsPerStatement = 200;

    Gateway& db_;
    QString head_;
    QStringList pending_;
    qint64 count_ = 0;
};

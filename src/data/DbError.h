#pragma once

#include <QString>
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

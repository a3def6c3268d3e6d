#pragma once

#include <QString>
#include <memory>

class QSettings;

// The fee month and class a clerk chose last, kept in the person's settings per suite user and
// branch: several clerks may share one desktop login, and one clerk may work for two branches.
class ChoiceMemory {
  public:
    // Kept in the settings file `file` (an INI file) when one is given, else in the desktop
    // user's own settings of the suite.
    ChoiceMemory(const QString& userId, const QString& branch, const QString& file = {});
    ~ChoiceMemory();

    // The fee month in the shown form and the class key; empty texts for what was never kept.
    QString FeeMonth() const;
    QString ClassKey() const;

    // Keeps what is not empty: a session that never chose a class leaves the class kept before.
    void Remember(const QString& feeMonth, const QString& classKey);

  private:
    QString Read(const char* name) const;
    void Write(const char* name, const QString& value);

    std::unique_ptr<QSettings> settings_;
    QString group_;
};

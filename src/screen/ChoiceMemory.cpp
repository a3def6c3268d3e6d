#include "ChoiceMemory.h"

#include <QSettings>
#include <QUrl>

namespace {

// A user id or branch code holding "/" or "\" would otherwise open groups of its own.
QString KeyPart(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

std::unique_ptr<QSettings> OpenSettings(const QString& file) {
    if (!file.isEmpty()) return std::make_unique<QSettings>(file, QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("TF"), QStringLiteral("TF40110"));
}

}  // namespace

ChoiceMemory::ChoiceMemory(const QString& userId, const QString& branch, const QString& file)
    : settings_(OpenSettings(file)),
      group_(QStringLiteral("LastChoice/") + KeyPart(branch) + u'/' + KeyPart(userId) + u'/') {}

ChoiceMemory::~ChoiceMemory() = default;

QString ChoiceMemory::FeeMonth() const {
    return Read("FeeMonth");
}

QString ChoiceMemory::ClassKey() const {
    return Read("ClassKey");
}

void ChoiceMemory::Remember(const QString& feeMonth, const QString& classKey) {
    Write("FeeMonth", feeMonth);
    Write("ClassKey", classKey);
}

QString ChoiceMemory::Read(const char* name) const {
    return settings_->value(group_ + QLatin1String(name)).toString();
}

// Written only when it changes: the memory is told after every handler of the window.
void ChoiceMemory::Write(const char* name, const QString& value) {
    if (value.isEmpty() || Read(name) == value) return;
    settings_->setValue(group_ + QLatin1String(name), value);
    settings_->sync();
}

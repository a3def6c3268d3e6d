#include "TestService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "RemoteService.h"
#include "data/DbError.h"
#include "data/StatementKey.h"
#include "text/Big5.h"

namespace {

// A key with a double-byte character and an extra argument, written as an installation
// writes it: CP950 text with CR LF line ends.
const QString TestKeyText = QStringLiteral("收費Key-0427");
const QString TestKeyLine2 = QStringLiteral("TF40110-測試");

class InProcessService : public TestService {
  public:
    explicit InProcessService(ServiceSettings settings) : service_(std::move(settings)) {}
    QString Start() { return service_.Start(); }
    QString Address() const override { return service_.Address(); }

  private:
    RemoteService service_;
};

}  // namespace

ServiceSettings LoopbackServiceSettings(const QString& databaseText, const QString& keyPath,
                                        const QString& appDir) {
    ServiceSettings settings;
    settings.port = 0;
    settings.databaseText = databaseText;
    settings.keyFilePath = keyPath;
    settings.appDir = appDir;
    // The tests of the gateway and of the service send statements of their own; which
    // statements the suite's programs send is the list's own test.
    settings.statements = StatementPolicy::AnyDml;
    return settings;
}

bool WriteKeyFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

std::unique_ptr<TestService> StartTestService(const QString& databaseConnectionText,
                                              const QString& appDir) {
    const ServiceSettings settings =
        LoopbackServiceSettings(databaseConnectionText, KeyFilePath(appDir), appDir);
    if (!WriteKeyFile(settings.keyFilePath, Big5::Encode(TestKeyText + QStringLiteral("\r\n") +
                                                         TestKeyLine2 + QStringLiteral("\r\n"))))
        return nullptr;
    try {
        auto service = std::make_unique<InProcessService>(settings);
        if (!service->Start().isEmpty()) return nullptr;
        return service;
    } catch (const DbError&) {
        return nullptr;
    }
}

#include "TestService.h"

std::unique_ptr<TestService> StartTestService(const QString&, const QString&) {
    return nullptr;
}

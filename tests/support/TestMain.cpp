#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "startup/RuntimeFolder.h"

// Test discovery runs the binaries during the build, where there may be no display.
int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ProvideRuntimeFolder();
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

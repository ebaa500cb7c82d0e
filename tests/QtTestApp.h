#pragma once

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// One QApplication for the whole test program, made before the first test.
class TQtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        // Settings go to a folder of this test program's own: none of the user's, none another test's.
        qputenv("XDG_CONFIG_HOME", FConfig.path().toLocal8Bit());
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen"); // headless, wherever it runs

        FApp = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { FApp.reset(); }

private:
    QTemporaryDir FConfig;
    std::unique_ptr<QApplication> FApp;
};

inline const auto* const QtEnvironment = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

#pragma once

#include <QApplication>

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
        FApp = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { FApp.reset(); }

private:
    std::unique_ptr<QApplication> FApp;
};

inline const auto* const QtEnvironment = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

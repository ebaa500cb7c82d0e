#pragma once

// A table of test-file lines that must stop the file with an error naming the line; the check lives
// in TestFileTest.cpp, and each kind of line gets its table beside the tests of its feature.

#include "TestFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

struct BrokenCase {
    const char* name;
    friend void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.name; }
    TLineList lines;
    int64_t line;
    std::string reasonPart;
};

class BrokenLines : public testing::TestWithParam<BrokenCase> {};

#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>

// A check of a fuzz target failed; what() says which and with what values.
class TFuzzFailure : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Each target takes one input, runs the code under test on it and throws
// TFuzzFailure when a result is wrong; libFuzzer's entry and the corpus replay
// test call the same functions.
int FuzzTextFile(const uint8_t* data, size_t size);
int FuzzMachines(const uint8_t* data, size_t size);
int FuzzRunner(const uint8_t* data, size_t size);

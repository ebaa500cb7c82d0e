/*
 * Runs the command line in process and gives each test a scratch directory, so a test can write
 * input files, call RunQuendal with arguments and compare its status and both streams as plain
 * strings.
 */
#pragma once

#include "Runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

inline const std::string Examples = QUENDAL_EXAMPLES_DIR;
inline const std::string SampleProgram = Examples + "/sample-program.txt";
inline const std::string SampleTape = Examples + "/sample-tape.txt";

struct RunResult {
    int status;
    std::string out, err;
};

inline RunResult RunWith(std::vector<std::string> args, const TRunEnvironment& environment = {})
{
    std::ostringstream out, err;
    const int status = RunQuendal(args, out, err, environment);
    return {status, out.str(), err.str()};
}

inline std::string ReadBytes(const fs::path& path)
{
    /* Binary mode keeps CR LF as written, so comparisons are byte for byte. A file that cannot be
       opened reads as an empty string. */
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class Runner : public testing::Test {
protected:
    /* The process id keeps test processes that run at the same time apart. Tests within one
       process share the path, which TearDown removes before the next SetUp. */
    fs::path dir = fs::temp_directory_path() / ("quendal-runner-" + std::to_string(::getpid()));

    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    std::string Write(const std::string& name, const std::string& text)
    {
        const fs::path path = dir / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
};

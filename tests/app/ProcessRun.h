#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

struct TProcessResult {
    int Status; // exit status, -1 when killed by a signal
    std::string Out, Err;
};

// Runs a shell command and collects its exit status, standard output and standard error.
inline TProcessResult RunCommand(const std::string& command)
{
    namespace fs = std::filesystem;
    const fs::path base = fs::temp_directory_path() / ("quendal-app-" + std::to_string(::getpid()));
    const std::string out = base.string() + ".out", err = base.string() + ".err";
    const int raw = std::system((command + " </dev/null >" + out + " 2>" + err).c_str());
    const auto read = [](const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(file), {}};
        fs::remove(path);
        return text;
    };
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read(out), read(err)};
}

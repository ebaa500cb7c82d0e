#pragma once

// Runs work in a child process and reports its time and peak memory, so that
// each side of a comparison is measured as a whole process of its own.

#include <chrono>
#include <cstring>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// A benchmark named on the command line runs; with no names, every one does.
inline bool Wanted(int argc, char** argv, const char* name)
{
    if (argc < 2)
        return true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return true;
    return false;
}

struct TChildResult {
    double Seconds = 0;    // wall-clock time
    double CpuSeconds = 0; // user and system time: what other work on a shared machine disturbs least
    double PeakMB = 0;
    int Status = -1;
};

inline double Seconds(const auto& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// work runs in the child with stdout going to /dev/null; its result is the exit status.
inline TChildResult RunChild(const std::function<int()>& work)
{
    TChildResult result;
    rusage usage{};
    std::fflush(stdout); // or the child repeats what is still buffered
    result.Seconds = Seconds([&] {
        const pid_t child = fork();
        if (child == 0) {
            if (!std::freopen("/dev/null", "w", stdout))
                _exit(126);
            const int status = work();
            std::fflush(stdout);
            _exit(status);
        }
        int status = 0;
        wait4(child, &status, 0, &usage);
        result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    });
    result.PeakMB = usage.ru_maxrss / 1024.0;
    const auto seconds = [](const timeval& time) { return double(time.tv_sec) + time.tv_usec / 1e6; };
    result.CpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    return result;
}

// Replaces the child with quendal-run; returns only if that fails, with the shell's status for it.
inline int ExecQuendal(const std::vector<std::string>& args)
{
    std::vector<char*> argv{const_cast<char*>(QUENDAL_RUN_PATH)};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(QUENDAL_RUN_PATH, argv.data());
    return 127;
}

// quendal-run itself with these arguments.
inline TChildResult RunQuendalChild(const std::vector<std::string>& args)
{
    return RunChild([&] { return ExecQuendal(args); });
}

// quendal-run itself with these arguments, its standard output into the file out.
inline TChildResult RunQuendalInto(const std::vector<std::string>& args, const std::string& out)
{
    return RunChild([&] { return std::freopen(out.c_str(), "w", stdout) ? ExecQuendal(args) : 126; });
}

// Keeps in best the faster of the rounds so far by measure (&TChildResult::Seconds or ::CpuSeconds);
// a best that was never measured takes the first run.
inline void KeepFaster(TChildResult& best, const TChildResult& run, double TChildResult::*measure)
{
    if (best.Seconds == 0 || run.*measure < best.*measure)
        best = run;
}

#pragma once

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// quendal-run as a child process, for what only a real process shows: closed or failing
// standard streams, signals, limits on memory and file size, other users.
struct TChild {
    std::vector<std::string> Args;
    std::string Out = "/dev/null"; // empty: standard output closed
    std::string Err = "/dev/null";
    std::function<void()> Prepare; // runs in the child before exec
    std::string Program = QUENDAL_RUN_PATH;

    pid_t Start() const
    {
        std::vector<char*> argv{const_cast<char*>(Program.c_str())};
        for (const std::string& arg : Args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        const pid_t child = ::fork();
        if (child != 0)
            return child;
        Redirect(Out, STDOUT_FILENO);
        Redirect(Err, STDERR_FILENO);
        if (Prepare)
            Prepare();
        ::execv(Program.c_str(), argv.data());
        ::_exit(127);
    }

    // The raw wait status; a child still running after the timeout is killed.
    static int Wait(pid_t child, std::chrono::milliseconds timeout = std::chrono::seconds(60))
    {
        int raw = 0;
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (::waitpid(child, &raw, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &raw, 0);
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return raw;
    }

    // The exit status, -1 when the child did not exit by itself.
    int Run() const
    {
        const int raw = Wait(Start());
        return raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

private:
    static void Redirect(const std::string& path, int fd)
    {
        if (path.empty()) {
            ::close(fd);
            return;
        }
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        ::dup2(file, fd);
        ::close(file);
    }
};

// A pseudo terminal standing in for the terminal window a user runs quendal-run in:
// what the child writes there tells how far it has come.
class TTerminal {
public:
    TTerminal()
    {
        FMaster = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (FMaster >= 0 && (::grantpt(FMaster) != 0 || ::unlockpt(FMaster) != 0)) {
            ::close(FMaster);
            FMaster = -1;
        }
    }
    ~TTerminal()
    {
        if (FMaster >= 0)
            ::close(FMaster);
    }
    TTerminal(const TTerminal&) = delete;
    TTerminal& operator=(const TTerminal&) = delete;

    bool Opened() const { return FMaster >= 0; }
    std::string Name() const { return ::ptsname(FMaster); }
    const std::string& Text() const { return FText; }

    // Reads what arrives until it holds text; false if it does not within the timeout.
    bool WaitFor(const std::string& text, std::chrono::milliseconds timeout)
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (FText.find(text) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd ready{FMaster, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0)
                return false;
            char buffer[4096];
            const ssize_t got = ::read(FMaster, buffer, sizeof buffer);
            if (got <= 0)
                return false; // every writer has gone
            FText.append(buffer, static_cast<size_t>(got));
        }
        return true;
    }

private:
    int FMaster = -1;
    std::string FText;
};

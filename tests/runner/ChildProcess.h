#pragma once

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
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

    pid_t Start() const
    {
        std::vector<char*> argv{const_cast<char*>(QUENDAL_RUN_PATH)};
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
        ::execv(QUENDAL_RUN_PATH, argv.data());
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

#include "StandardOutput.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

void KeepClosedStandardStreamsClosed()
{
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // Held by /dev/null opened for neither reading nor writing the other way round,
        // so that every write to a closed output still fails.
        const int placeholder = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        if (placeholder >= 0 && placeholder != fd) {
            ::dup2(placeholder, fd);
            ::close(placeholder);
        }
    }
}

bool CloseStandardOutput()
{
    return std::fflush(stdout) == 0 && ::close(STDOUT_FILENO) == 0;
}

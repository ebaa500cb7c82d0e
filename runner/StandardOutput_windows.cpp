#include "StandardOutput.h"

#include <cstdio>
#include <io.h>

void KeepClosedStandardStreamsClosed()
{
    // A closed standard stream has no number that a file could take over here.
}

bool CloseStandardOutput()
{
    return std::fflush(stdout) == 0 && _close(1) == 0;
}

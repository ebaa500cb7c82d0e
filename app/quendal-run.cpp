#include "Interrupt.h"
#include "Runner.h"

#include <iostream>
#include <unistd.h>

int main(int argc, char* argv[])
{
    std::ios::sync_with_stdio(false);
    const TRunEnvironment environment{CatchInterrupts(), isatty(STDERR_FILENO) == 1};
    return RunQuendal(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr, environment);
}

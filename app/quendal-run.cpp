#include "Console.h"
#include "Interrupt.h"
#include "Runner.h"

#include <iostream>

int main(int argc, char* argv[])
{
    std::ios::sync_with_stdio(false);
    PrepareStandardStreams();
    const TRunEnvironment environment{CatchInterrupts(), ErrIsTerminal()};
    return RunQuendal(CommandLineArguments(argc, argv), std::cout, std::cerr, environment);
}

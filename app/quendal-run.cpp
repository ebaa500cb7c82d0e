/*
 * Settles the standard streams before anything is written, then hands arguments, streams,
 * interrupt state and closing function to RunQuendal, whose result becomes the exit status.
 */
#include "Console.h"
#include "Interrupt.h"
#include "Runner.h"
#include "StandardOutput.h"

#include <iostream>

int main(int argc, char* argv[])
{
    KeepClosedStandardStreamsClosed();
    std::ios::sync_with_stdio(false);
    PrepareStandardStreams();
    TRunEnvironment environment{CatchInterrupts(), ErrIsTerminal()};
    environment.CloseOutput = CloseStandardOutput;
    return RunQuendal(CommandLineArguments(argc, argv), std::cout, std::cerr, environment);
}

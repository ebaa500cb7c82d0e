/*
 * Relies on POSIX streams passing bytes unchanged and takes arguments as they come.
 */
#include "Console.h"

#include <unistd.h>

void PrepareStandardStreams() {}

bool ErrIsTerminal() { return isatty(STDERR_FILENO) == 1; }

std::vector<std::string> CommandLineArguments(int argc, char* argv[])
{
    return std::vector<std::string>(argv + 1, argv + argc);
}

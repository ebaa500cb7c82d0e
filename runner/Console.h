#pragma once

#include <string>
#include <vector>

// What quendal-run needs from its console; defined in Console_posix.cpp and Console_windows.cpp.

// Makes the standard streams pass bytes unchanged ("\n" stays "\n", UTF-8 stays UTF-8).
void PrepareStandardStreams();

// Whether standard error is a terminal that shows a progress line.
bool ErrIsTerminal();

// The arguments after the program name, as UTF-8.
std::vector<std::string> CommandLineArguments(int argc, char* argv[]);

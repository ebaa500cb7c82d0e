#pragma once

// Standard output of the running process.

// A standard stream that is closed at start stays unusable: otherwise the next file
// opened would take its place, and the report would go into that file.
void KeepClosedStandardStreamsClosed();

// Closes standard output after the last write; false when not all of it arrived.
bool CloseStandardOutput();

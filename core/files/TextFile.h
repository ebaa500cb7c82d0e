#pragma once

#include "LineList.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

// A file that cannot be read; what() is a German message naming the file.
class TFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Turns a file's raw bytes into UTF-8 text: a NUL byte ends the text, a UTF-8
// byte-order mark at the start is dropped, and bytes that are not valid UTF-8
// are taken as Windows-1252, so files written on Windows keep their umlauts.
std::string DecodeFileText(std::string_view bytes);

// Strict UTF-8 checked piece by piece: a sequence may be split between pieces.
class TUtf8Check {
public:
    void Feed(std::string_view bytes);
    // True while everything fed is UTF-8 and ends with a complete sequence.
    bool Valid() const { return FValid && FMissing == 0; }

private:
    bool FValid = true;
    int FMissing = 0;                          // continuation bytes still expected
    unsigned char FLowest = 0x80, FHighest = 0xBF; // allowed range of the next one
};

std::string Windows1252ToUtf8(std::string_view bytes);

// The bytes as they are when they are valid UTF-8, else read as Windows-1252; for
// text that comes from outside the files, such as a file's name.
std::string BytesToUtf8(std::string_view bytes);

// What a file must start with so that reading it gives back text (UTF-8) whole:
// a byte-order mark when text itself starts with U+FEFF, which reading would drop.
std::string_view MarkToKeep(std::string_view text);

// The German reason for a failed file operation with this errno value; empty when
// there is no reason of its own to tell.
std::string FileErrorReason(int error);

// CR LF, a lone CR and a lone LF each end a line; an empty last piece is no line.
TLineList SplitLines(std::string_view text);

// Hands the file's raw bytes to take piece by piece, in order, until take returns
// false; reads pipes too (no seeking). Throws TFileError.
void ReadFileInPieces(const std::string& path, const std::function<bool(std::string_view piece)>& take);

// The whole file as raw bytes; throws TFileError.
std::string ReadFileBytes(const std::string& path);

// A program or tape file as lines, decoded and split as above; throws TFileError.
// Reading stops at the first NUL, which ends the text: an endless stream of them reads as empty.
TLineList ReadTextFileLines(const std::string& path);

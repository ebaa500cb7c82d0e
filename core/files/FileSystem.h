#pragma once

#include <cstdio>
#include <memory>
#include <string>

// Files named by UTF-8 paths on every system; defined in FileSystem_posix.cpp and
// FileSystem_windows.cpp.
using TFileHandle = std::unique_ptr<FILE, int (*)(FILE*)>;

// As std::fopen; on failure the handle is empty and errno tells why.
TFileHandle OpenFile(const std::string& path, const char* mode);

bool IsFolder(const std::string& path);

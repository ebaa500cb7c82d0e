#include "FileSystem.h"

#include <windows.h>

namespace {

// Windows' own file functions take UTF-16 names; the narrow ones would take the ANSI code page.
std::wstring Wide(const std::string& utf8)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(length, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

} // namespace

TFileHandle OpenFile(const std::string& path, const char* mode)
{
    return {_wfopen(Wide(path).c_str(), Wide(mode).c_str()), &std::fclose};
}

bool IsFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

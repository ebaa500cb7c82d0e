/*
 * Hands paths to the system byte for byte, so UTF-8 names need no conversion.
 */
#include "FileSystem.h"

#include <sys/stat.h>

TFileHandle OpenFile(const std::string& path, const char* mode)
{
    return {std::fopen(path.c_str(), mode), &std::fclose};
}

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

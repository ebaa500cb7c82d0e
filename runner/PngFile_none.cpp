/*
 * Builds without PNG support: saving writes nothing and returns ENOSYS.
 */
#include "PngFile.h"

#include <cerrno>

bool PngAvailable() { return false; }

int WritePngFile(const std::string&, const TPictureImage&, const std::string&, const std::string&)
{
    return ENOSYS;
}

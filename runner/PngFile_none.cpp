#include "PngFile.h"

#include <cerrno>

bool PngAvailable() { return false; }

int WritePngFile(const std::string&, int, int, const std::vector<uint8_t>&, const std::string&, const std::string&)
{
    return ENOSYS;
}

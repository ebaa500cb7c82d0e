#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Whether this build writes PNG files: the Windows build may lack libpng.
bool PngAvailable();

// Saves width x height RGB pixels (3 bytes each, rows top to bottom) as a PNG with
// text as its UTF-8 text chunk under key, whole or not at all (runner/AtomicFile.h).
// Returns 0 or the errno value of the failure (ENOSYS without PNG support).
int WritePngFile(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels,
                 const std::string& key, const std::string& text);

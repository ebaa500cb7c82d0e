#pragma once

#include "PictureImage.h"

#include <string>

// Whether this build writes PNG files: the Windows build may lack libpng.
bool PngAvailable();

// Saves the image as a PNG (with a palette where the image has one) with text as its
// UTF-8 text chunk under key, whole or not at all (runner/AtomicFile.h).
// Returns 0 or the errno value of the failure (ENOSYS without PNG support).
int WritePngFile(const std::string& path, const TPictureImage& image, const std::string& key, const std::string& text);

#include "PngFile.h"

#include "AtomicFile.h"

#include <cerrno>
#include <csetjmp>
#include <png.h>

namespace {

void WriteBytes(png_structp png, png_bytep data, size_t length)
{
    // A failed write is kept by the file (Error); libpng's error path would jump past it.
    static_cast<TAtomicFile*>(png_get_io_ptr(png))->Write({reinterpret_cast<const char*>(data), length});
}

void Flush(png_structp) {}

// No C++ object lives in this frame between setjmp and a longjmp out of libpng.
bool Encode(png_structp png, png_infop info, TAtomicFile* file, int width, int height, const uint8_t* pixels,
            png_text* text)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, file, WriteBytes, Flush);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_text(png, info, text, 1);
    // Runs of one colour and rows like the row above are what these pictures are made of:
    // the up filter and fast deflate keep them small at a fraction of the default's time.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    for (int row = 0; row < height; ++row)
        png_write_row(png, pixels + size_t(row) * size_t(width) * 3);
    png_write_end(png, nullptr);
    return true;
}

} // namespace

bool PngAvailable() { return true; }

int WritePngFile(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels,
                 const std::string& key, const std::string& text)
{
    TAtomicFile file(path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        file.Discard();
        return ENOMEM;
    }
    std::string keyText = key, textCopy = text;
    png_text chunk{};
    chunk.compression = PNG_ITXT_COMPRESSION_NONE;
    chunk.key = keyText.data();
    chunk.text = textCopy.data();
    chunk.itxt_length = textCopy.size();
    const bool encoded = Encode(png, info, &file, width, height, pixels.data(), &chunk);
    png_destroy_write_struct(&png, &info);
    if (file.Error() != 0 || !encoded) {
        const int error = file.Error() != 0 ? file.Error() : ENOMEM;
        file.Discard();
        return error;
    }
    return file.Commit() ? 0 : file.Error();
}

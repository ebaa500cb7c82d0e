#include "PngFile.h"

#include "AtomicFile.h"

#include <cerrno>
#include <csetjmp>
#include <vector>
#include <png.h>

namespace {

void WriteBytes(png_structp png, png_bytep data, size_t length)
{
    // A failed write is kept by the file (Error); libpng's error path would jump past it.
    static_cast<TAtomicFile*>(png_get_io_ptr(png))->Write({reinterpret_cast<const char*>(data), length});
}

void Flush(png_structp) {}

// No C++ object lives in this frame between setjmp and a longjmp out of libpng.
bool Encode(png_structp png, png_infop info, TAtomicFile* file, const TPictureImage& image,
            const png_color* palette, int colours, png_text* text)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, file, WriteBytes, Flush);
    png_set_IHDR(png, info, png_uint_32(image.Width()), png_uint_32(image.Height()), 8,
                 palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (palette)
        png_set_PLTE(png, info, palette, colours);
    png_set_text(png, info, text, 1);
    // Runs of one colour and rows like the row above are what these pictures are made of:
    // fast deflate finds both unfiltered (smaller than with any filter here, and quicker).
    // A window of two rows (at least 8 KB) and a smaller match table lose under 1% of size
    // and save a quarter megabyte, whose first use costs more than compressing a small picture.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 3);
    png_set_compression_mem_level(png, 5);
    const size_t rowBytes = size_t(image.Width()) * (palette ? 1 : 3);
    int windowBits = 13;
    while (windowBits < 15 && (size_t(1) << windowBits) < 2 * rowBytes)
        ++windowBits;
    png_set_compression_window_bits(png, windowBits);
    png_write_info(png, info);
    for (int row = 0; row < image.Height(); ++row)
        png_write_row(png, image.Row(row));
    png_write_end(png, nullptr);
    return true;
}

} // namespace

bool PngAvailable() { return true; }

int WritePngFile(const std::string& path, const TPictureImage& image, const std::string& key, const std::string& text)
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
    std::vector<png_color> palette;
    if (image.Paletted())
        for (const TRgb colour : image.Colours())
            palette.push_back({colour.R, colour.G, colour.B});
    const bool encoded = Encode(png, info, &file, image, image.Paletted() ? palette.data() : nullptr,
                                int(palette.size()), &chunk);
    png_destroy_write_struct(&png, &info);
    if (file.Error() != 0 || !encoded) {
        const int error = file.Error() != 0 ? file.Error() : ENOMEM;
        file.Discard();
        return error;
    }
    return file.Commit() ? 0 : file.Error();
}

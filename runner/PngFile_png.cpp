#include "PngFile.h"

#include "AtomicFile.h"

#include <array>
#include <cerrno>
#include <csetjmp>
#include <png.h>

namespace {

// The pictures' colours are the symbols' and their means over a few cells: mostly a few
// dozen. Then each pixel is written as its colour's number, a third of the bytes to compress.
struct TPalette {
    std::vector<png_color> Colours;
    std::vector<uint8_t> Indices; // a byte a pixel
};

bool MakePalette(const std::vector<uint8_t>& pixels, TPalette& palette)
{
    constexpr uint32_t Slots = 1024; // open addressing, at most a quarter full
    std::array<uint32_t, Slots> keys{};
    std::array<int16_t, Slots> numbers;
    numbers.fill(-1);
    palette.Indices.resize(pixels.size() / 3);
    uint32_t lastKey = UINT32_MAX;
    uint8_t lastNumber = 0;
    for (size_t i = 0; i < palette.Indices.size(); ++i) {
        const uint8_t* rgb = &pixels[3 * i];
        const uint32_t key = uint32_t(rgb[0]) | uint32_t(rgb[1]) << 8 | uint32_t(rgb[2]) << 16;
        if (key != lastKey) { // pixels come in stretches of one colour
            uint32_t slot = (key * 2654435761u) >> 22;
            while (numbers[slot] >= 0 && keys[slot] != key)
                slot = (slot + 1) % Slots;
            if (numbers[slot] < 0) {
                if (palette.Colours.size() == 256)
                    return false;
                keys[slot] = key;
                numbers[slot] = int16_t(palette.Colours.size());
                palette.Colours.push_back({rgb[0], rgb[1], rgb[2]});
            }
            lastKey = key;
            lastNumber = uint8_t(numbers[slot]);
        }
        palette.Indices[i] = lastNumber;
    }
    return true;
}

void WriteBytes(png_structp png, png_bytep data, size_t length)
{
    // A failed write is kept by the file (Error); libpng's error path would jump past it.
    static_cast<TAtomicFile*>(png_get_io_ptr(png))->Write({reinterpret_cast<const char*>(data), length});
}

void Flush(png_structp) {}

// No C++ object lives in this frame between setjmp and a longjmp out of libpng.
bool Encode(png_structp png, png_infop info, TAtomicFile* file, int width, int height, const uint8_t* pixels,
            const TPalette* palette, png_text* text)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, file, WriteBytes, Flush);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (palette)
        png_set_PLTE(png, info, palette->Colours.data(), int(palette->Colours.size()));
    png_set_text(png, info, text, 1);
    // Runs of one colour and rows like the row above are what these pictures are made of:
    // the up filter and fast deflate keep them small at a fraction of the default's time.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    const size_t rowBytes = size_t(width) * (palette ? 1 : 3);
    for (int row = 0; row < height; ++row)
        png_write_row(png, (palette ? palette->Indices.data() : pixels) + size_t(row) * rowBytes);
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
    TPalette palette;
    const bool paletted = MakePalette(pixels, palette);
    const bool encoded = Encode(png, info, &file, width, height, pixels.data(), paletted ? &palette : nullptr, &chunk);
    png_destroy_write_struct(&png, &info);
    if (file.Error() != 0 || !encoded) {
        const int error = file.Error() != 0 ? file.Error() : ENOMEM;
        file.Discard();
        return error;
    }
    return file.Commit() ? 0 : file.Error();
}

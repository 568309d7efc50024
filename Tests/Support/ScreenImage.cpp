/*
 * Holds a picture as one row-major vector of pixels and encodes pictures as PNG through libpng.
 * Reading, setting and counting pixels all use the index y * width + x, and savePNG passes the
 * vector's bytes as they lie to writePNG, which can also take RGBA and palette samples from
 * elsewhere. Failures to open or encode a file come out as exceptions.
 */
#include "Support/ScreenImage.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace veltrane::test {

ScreenImage::ScreenImage(int width, int height)
    : width(width), height(height), pixels(static_cast<std::size_t>(width) * height) {}

ScreenImage::ScreenImage(int width, int height, std::vector<Pixel> pixels)
    : width(width), height(height), pixels(std::move(pixels)) {
    // The parameter has been moved from and hides the member, so the size is asked of
    // this->pixels. A 4 x 3 picture takes exactly 12 pixels; any other number throws.
    if (this->pixels.size() != static_cast<std::size_t>(width) * height) {
        throw std::invalid_argument("A picture of " + std::to_string(width) + " x " + std::to_string(height) +
                                    " pixels given " + std::to_string(this->pixels.size()) + ".");
    }
}

// The vector checks the combined index and not the column, so x must stay below width: in a
// picture 10 wide, x = 10 in row 0 is index 10, the first pixel of row 1.
Pixel ScreenImage::at(int x, int y) const { return pixels.at(static_cast<std::size_t>(y) * width + x); }

void ScreenImage::set(int x, int y, const Pixel& pixel) {
    pixels.at(static_cast<std::size_t>(y) * width + x) = pixel;
}

long ScreenImage::count(const Pixel& pixel) const { return count(pixel, 0, 0, width, height); }

// Goes through at(), so a rectangle reaching past the last row throws; one of zero width or height
// counts 0.
long ScreenImage::count(const Pixel& pixel, int x, int y, int rectangleWidth, int rectangleHeight) const {
    long matches = 0;
    for (int row = y; row < y + rectangleHeight; ++row) {
        for (int column = x; column < x + rectangleWidth; ++column) {
            matches += at(column, row) == pixel ? 1 : 0;
        }
    }
    return matches;
}

void ScreenImage::savePNG(const std::string& path) const {
    static_assert(sizeof(Pixel) == 3, "rows are written as they are stored");
    writePNG(path, width, height, PNGLayout::RGB, reinterpret_cast<const std::uint8_t*>(pixels.data()));
}

void writePNG(const std::string& path, int width, int height, PNGLayout layout, const std::uint8_t* samples,
              const std::vector<Pixel>& palette) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The smart pointer closes the file on every way out, the exceptions below included.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) {
        throw std::runtime_error("Could not write \"" + path + "\".");
    }
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(writer);
    // The order matters: the null tests keep png_jmpbuf off a missing writer. setjmp gives 0 when
    // first passed; an error in a libpng call below jumps back to it with a non-zero value, and
    // this branch frees both structures and throws.
    if (writer == nullptr || info == nullptr || setjmp(png_jmpbuf(writer))) {
        png_destroy_write_struct(&writer, &info);
        throw std::runtime_error("Could not encode \"" + path + "\".");
    }
    png_init_io(writer, file.get());
    const int colorType = layout == PNGLayout::RGB    ? PNG_COLOR_TYPE_RGB
                          : layout == PNGLayout::RGBA ? PNG_COLOR_TYPE_RGB_ALPHA
                                                      : PNG_COLOR_TYPE_PALETTE;
    // Sets the distance between rows: with RGBA and a width of 100, row 2 starts at byte 2 * 100 *
    // 4 = 800.
    const int bytesPerPixel = layout == PNGLayout::RGB ? 3 : layout == PNGLayout::RGBA ? 4 : 1;
    png_set_IHDR(writer, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> colors;
    for (const Pixel& color : palette) {
        colors.push_back(png_color{color.red, color.green, color.blue});
    }
    // The palette has to be set before png_write_info, which writes the chunks that precede the
    // pixels.
    if (layout == PNGLayout::PALETTE) {
        png_set_PLTE(writer, info, colors.data(), static_cast<int>(colors.size()));
    }
    png_write_info(writer, info);
    for (int row = 0; row < height; ++row) {
        png_write_row(writer, samples + static_cast<std::size_t>(row) * width * bytesPerPixel);
    }
    png_write_end(writer, nullptr);
    png_destroy_write_struct(&writer, &info);
}

// Only builds the path; the folder is made when writePNG writes there.
std::string screenshotPath(const std::string& name) {
    return std::string(VELTRANE_TEST_SCREENSHOT_DIR) + "/" + name + ".png";
}

}  // namespace veltrane::test

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace veltrane::test {

struct Pixel {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    bool operator==(const Pixel& other) const {
        return red == other.red && green == other.green && blue == other.blue;
    }
    bool operator!=(const Pixel& other) const { return !(*this == other); }
};

// What a screen or a frame buffer showed: rows from the top, columns from the left.
class ScreenImage {
public:
    ScreenImage(int width, int height);
    // The pixels given, rows from the top, width times height of them.
    ScreenImage(int width, int height, std::vector<Pixel> pixels);

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    Pixel at(int x, int y) const;
    void set(int x, int y, const Pixel& pixel);

    // Pixels of the colour in the whole image, or in the rectangle from (x, y)
    // of the size (its right and bottom edges excluded).
    long count(const Pixel& pixel) const;
    long count(const Pixel& pixel, int x, int y, int rectangleWidth, int rectangleHeight) const;

    // Writes a PNG file, making its folder first.
    void savePNG(const std::string& path) const;

private:
    int width;
    int height;
    std::vector<Pixel> pixels;
};

// How the samples of a PNG file are laid out: three or four bytes a pixel, or
// one byte indexing the palette.
enum class PNGLayout { RGB, RGBA, PALETTE };

// Writes 8-bit samples, rows from the top, tightly packed, into a PNG file,
// making its folder first. Only a palette image takes the palette.
void writePNG(const std::string& path, int width, int height, PNGLayout layout, const std::uint8_t* samples,
              const std::vector<Pixel>& palette = {});

// Where a test leaves the picture of a screen for a person to look at: a PNG
// file of that name in the build's folder of test screenshots.
std::string screenshotPath(const std::string& name);

}  // namespace veltrane::test

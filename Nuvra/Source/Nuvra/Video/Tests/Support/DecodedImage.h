#pragma once

#include <string>
#include <vector>

#include "Support/ScreenImage.h"

namespace nuvra::video::test {

// An image file as SDL_image decodes it, independently of the code that wrote
// it: rows from the top, 3 bytes a pixel.
struct DecodedImage {
    int width = 0;
    int height = 0;
    // Of the file's own format, before the conversion to 3 bytes.
    int bytesPerPixel = 0;
    std::vector<unsigned char> pixels;

    veltrane::test::Pixel at(int x, int y) const;
};

// A file that does not decode is a test failure and an empty image.
DecodedImage decode(const std::string& file);

}  // namespace nuvra::video::test

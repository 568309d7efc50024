/*
 * Reads an image file back through SDL_image. decode converts whatever format was loaded to packed
 * RGB rows, and at looks up single pixels in them.
 */
#include "Nuvra/Video/Tests/Support/DecodedImage.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

namespace nuvra::video::test {

veltrane::test::Pixel DecodedImage::at(int x, int y) const {
    // Packed rows make the offset (y * width + x) * 3: with width 4, pixel (1, 2) starts at byte
    // 27. x and y must lie inside the image.
    const unsigned char* pixel = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 3;
    return veltrane::test::Pixel{pixel[0], pixel[1], pixel[2]};
}

DecodedImage decode(const std::string& file) {
    DecodedImage image;
    SDL_Surface* decoded = IMG_Load(file.c_str());
    if (decoded == nullptr) {
        ADD_FAILURE() << "SDL_image cannot decode " << file << ": " << IMG_GetError();
        return image;
    }
    image.width = decoded->w;
    image.height = decoded->h;
    image.bytesPerPixel = decoded->format->BytesPerPixel;
    // Red, green and blue bytes in that order on a little-endian machine.
    SDL_PixelFormat rgb{};
    // Fields not set here stay zero from the braces, which gives red shift 0 and no alpha mask.
    rgb.BitsPerPixel = 24;
    rgb.BytesPerPixel = 3;
    rgb.Rmask = 0x0000FF;
    rgb.Gmask = 0x00FF00;
    rgb.Bmask = 0xFF0000;
    rgb.Gshift = 8;
    rgb.Bshift = 16;
    SDL_Surface* converted = SDL_ConvertSurface(decoded, &rgb, SDL_SWSURFACE);
    SDL_FreeSurface(decoded);
    const auto* rows = static_cast<const unsigned char*>(converted->pixels);
    for (int y = 0; y < image.height; ++y) {
        // SDL may pad a row up to its pitch, so rows are stepped by pitch but only width * 3 bytes
        // are copied.
        const unsigned char* row = rows + static_cast<std::size_t>(y) * converted->pitch;
        image.pixels.insert(image.pixels.end(), row, row + static_cast<std::size_t>(image.width) * 3);
    }
    SDL_FreeSurface(converted);
    return image;
}

}  // namespace nuvra::video::test

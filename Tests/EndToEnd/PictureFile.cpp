/*
 * Decodes a picture file with SDL_image and copies it pixel by pixel into a ScreenImage by way of
 * a surface of known layout, giving an empty optional when the file cannot be loaded.
 */
#include "PictureFile.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdint>

namespace veltrane::test {

std::optional<ScreenImage> readPicture(const std::string& path) {
    SDL_Surface* decoded = IMG_Load(path.c_str());
    if (decoded == nullptr) {
        return std::nullopt;
    }
    // Whatever the file's layout, three bytes a pixel in R, G, B order.
    SDL_Surface* rgb =
        SDL_CreateRGBSurface(SDL_SWSURFACE, decoded->w, decoded->h, 24, 0x0000FF, 0x00FF00, 0xFF0000, 0);
    SDL_BlitSurface(decoded, nullptr, rgb, nullptr);
    ScreenImage picture(rgb->w, rgb->h);
    for (int y = 0; y < rgb->h; ++y) {
        // Rows are stepped by pitch because SDL may pad them: ten pixels take 30 bytes, but the
        // row can occupy 32.
        const auto* row = static_cast<const std::uint8_t*>(rgb->pixels) + y * rgb->pitch;
        for (int x = 0; x < rgb->w; ++x) {
            picture.set(x, y, Pixel{row[3 * x], row[3 * x + 1], row[3 * x + 2]});
        }
    }
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(decoded);
    return picture;
}

}  // namespace veltrane::test

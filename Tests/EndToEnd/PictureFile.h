#pragma once

#include <optional>
#include <string>

#include "Support/ScreenImage.h"

namespace veltrane::test {

// A JPEG or PNG file as a person would see it; nothing when it cannot be decoded.
std::optional<ScreenImage> readPicture(const std::string& path);

// The pixels of the rectangle brighter than black, as the eye tells them from it.
long countLit(const ScreenImage& picture, int x, int y, int width, int height);

}  // namespace veltrane::test

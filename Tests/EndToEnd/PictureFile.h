#pragma once

#include <optional>
#include <string>

#include "Support/ScreenImage.h"

namespace veltrane::test {

// A JPEG or PNG file as a person would see it; nothing when it cannot be decoded.
std::optional<ScreenImage> readPicture(const std::string& path);

// The largest colour component of any pixel: how far the picture is from black.
int brightestComponent(const ScreenImage& picture);

}  // namespace veltrane::test

#pragma once

#include <optional>
#include <string>

#include "ScreenWaits.h"
#include "Support/ScreenImage.h"

namespace veltrane::test {

// A JPEG or PNG file as a person would see it; nothing when it cannot be decoded.
std::optional<ScreenImage> readPicture(const std::string& path);

}  // namespace veltrane::test

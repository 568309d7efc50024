/*
 * Picks a free number in a directory of numbered pictures and writes the current frame under it.
 * takeScreenShot settles the type and the directory first, so a failure there leaves the kept
 * number alone; then it searches from that number, stores the result and captures. Both file types
 * share one numbering, since isTaken looks for either extension.
 */
#include "Nuvra/GUI/ScreenShotSeries.h"

#include <algorithm>
#include <boost/filesystem.hpp>
#include <cstdio>

#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Video/Display.h"

namespace nuvra::gui {

namespace {

constexpr unsigned int JPG_QUALITY = 90;

bool exists(const std::string& file) {
    // Passing an error code keeps the check from throwing; only the result is used.
    boost::system::error_code error;
    return boost::filesystem::exists(file, error);
}

}  // namespace

unsigned int ScreenShotSeries::findFreeScreenShotNumber(unsigned int first) const {
    // A kept 0 would otherwise be answered with 1 even while 1 is taken.
    unsigned int number = std::max(first, 1u);
    while (isTaken(number)) {
        ++number;
    }
    // Goes back to the start of the gap. With 1, 2 and 5 taken, a kept 4 is free and leads down to
    // 3, while a kept 5 leads to 6 and stays there.
    while (number > 1 && !isTaken(number - 1)) {
        --number;
    }
    return number;
}

std::string ScreenShotSeries::takeScreenShot(FILETYPE type) const {
    if (directory.empty()) {
        return "";
    }
    std::string extension;
    if (type == JPG) {
        extension = ".jpg";
    } else if (type == PNG) {
        extension = ".png";
    } else {
        return "";
    }
    boost::system::error_code error;
    // A directory that already exists is no error. Only the last level is made, so its parent must
    // exist.
    boost::filesystem::create_directory(directory, error);
    if (error) {
        NUVRA_WARNING(error.message());
        return "";
    }
    core::StringManager& settings = core::Singleton<core::StringManager>::getInstance();
    const unsigned int number = findFreeScreenShotNumber(settings.getUnsignedInt(counterKey));
    // Kept first: a capture that fails still used the number.
    settings.set(counterKey, number);
    const std::string name = fileName(number, extension);
    const video::Display& display = core::Singleton<video::Display>::getInstance();
    const bool written = type == JPG ? display.captureToJPG(directory + name, JPG_QUALITY)
                                     : display.captureToPNG(directory + name);
    return written ? name : "";
}

std::string ScreenShotSeries::fileName(unsigned int number, const std::string& extension) const {
    char digits[16];
    // 7 becomes 007, and 1234 keeps its four digits.
    std::snprintf(digits, sizeof(digits), "%03u", number);
    return prefix + digits + extension;
}

bool ScreenShotSeries::isTaken(unsigned int number) const {
    return exists(directory + fileName(number, ".jpg")) || exists(directory + fileName(number, ".png"));
}

}  // namespace nuvra::gui

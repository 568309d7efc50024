#pragma once

#include <string>

namespace nuvra::gui {

// Numbered pictures of the frame in one directory: the prefix, then the number
// with at least three digits, then ".jpg" or ".png" ("Shot007.png"). The
// number of the last picture is kept under a key of the settings string
// table, so the series goes on after a restart; a new picture takes the
// lowest number of the gap of free numbers that holds the first free one at
// or above the kept number, so a gap left by deleted pictures is filled first.
// A number is taken while a file of either type has it.
class ScreenShotSeries {
public:
    enum FILETYPE : unsigned int { JPG = 0, PNG = 1 };

    // At least 1, whatever is kept.
    unsigned int findFreeScreenShotNumber(unsigned int first) const;
    // Writes the current frame buffer and returns the file's name without its
    // directory; "" when nothing was written: no directory set, an unknown
    // type, a directory that could not be made (a warning) or a failed
    // capture (the display's warning). The number is kept before the capture.
    // A counter key the string table lacks is its error.
    std::string takeScreenShot(FILETYPE type) const;

    const std::string& getPrefix() const { return prefix; }
    const std::string& getCounterKey() const { return counterKey; }
    const std::string& getDirectory() const { return directory; }
    void setPrefix(const std::string& value) { prefix = value; }
    void setCounterKey(const std::string& value) { counterKey = value; }
    // Ends with a separator ("../ScreenShots/"); empty means no pictures.
    void setDirectory(const std::string& value) { directory = value; }

private:
    // The name without the directory.
    std::string fileName(unsigned int number, const std::string& extension) const;
    bool isTaken(unsigned int number) const;

    std::string prefix;
    std::string counterKey;
    std::string directory;
};

}  // namespace nuvra::gui

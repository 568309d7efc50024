#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace nuvra::video {

// A screenshot on its way to disk: the file, opened for it as the C library's
// "wb" (an existing file is replaced), and the PNG or JPEG encoding of pixel
// rows into it, 3 bytes a pixel (red, green, blue), top row first, no filler.
// Every failure is a warning and false, never an end of the program: errors
// inside libpng and libjpeg return here instead of aborting or exiting.
class ScreenshotFile {
public:
    // Warns when the file cannot be opened.
    explicit ScreenshotFile(const std::string& file);
    // Closes a file still open: one left by a failure keeps what was written.
    ~ScreenshotFile();
    ScreenshotFile(const ScreenshotFile&) = delete;
    ScreenshotFile& operator=(const ScreenshotFile&) = delete;

    bool isOpen() const { return stream != nullptr; }

    // Either writes the whole image and closes the file; each once.
    // 8 bits a sample, colour type RGB, no interlacing, no further chunks.
    bool writePNG(const std::vector<unsigned char>& pixels, unsigned int width, unsigned int height);
    // libjpeg's defaults with the quality (0 to 100) and baseline tables.
    bool writeJPEG(const std::vector<unsigned char>& pixels, unsigned int width, unsigned int height,
                   unsigned int quality);

private:
    // True when everything written reached the file.
    bool close();
    void warnWriteFailure(const std::string& reason) const;

    std::string file;
    std::FILE* stream = nullptr;
};

}  // namespace nuvra::video

/*
 * Encodes packed RGB pixels as PNG or JPEG into a file stream opened by the constructor. Without a
 * stream either writer returns false at once; otherwise it sets a jump point before encoding,
 * because the error callbacks of both libraries must not return to their caller. After such a jump
 * the writer destroys the library's object, logs the stored message and leaves the stream to the
 * destructor. Success ends in close(), which clears the stream, so a further write on the same
 * object returns false.
 */
#include "Nuvra/Video/ScreenshotFile.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstring>

#include "Nuvra/Core/Logger.h"

namespace nuvra::video {

namespace {

// libpng's error text for the one jump back into the writer.
struct PNGFailure {
    std::string message;
};

// Copies the text before jumping, since the message may lie in a stack frame that the jump
// abandons.
[[noreturn]] void onPNGError(png_structp writer, png_const_charp message) {
    static_cast<PNGFailure*>(png_get_error_ptr(writer))->message = message;
    png_longjmp(writer, 1);
}

// libjpeg's standard manager, with an exit that jumps back into the writer
// instead of ending the program.
struct JPEGFailure {
    // Must stay the first member: onJPEGError casts libjpeg's pointer to this manager back to the
    // whole JPEGFailure.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void onJPEGError(j_common_ptr compressor) {
    auto* failure = reinterpret_cast<JPEGFailure*>(compressor->err);
    (*compressor->err->format_message)(compressor, failure->message);
    std::longjmp(failure->jump, 1);
}

}  // namespace

ScreenshotFile::ScreenshotFile(const std::string& file) : file(file), stream(std::fopen(file.c_str(), "wb")) {
    if (stream == nullptr) {
        NUVRA_WARNING("Could not open file \"" + file + "\" for writing.");
    }
}

ScreenshotFile::~ScreenshotFile() {
    if (stream != nullptr) {
        std::fclose(stream);
    }
}

// The jump back from libpng skips only libpng's own frames, and every object
// here that needs destroying exists before the jump point.
bool ScreenshotFile::writePNG(const std::vector<unsigned char>& pixels, unsigned int width,
                              unsigned int height) {
    if (!isOpen()) {
        return false;
    }
    PNGFailure failure;
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, onPNGError, nullptr);
    if (writer == nullptr) {
        NUVRA_WARNING("Ran out of memory while creating PNG write struct.");
        return false;
    }
    png_infop info = png_create_info_struct(writer);
    if (info == nullptr) {
        NUVRA_WARNING("Ran out of memory while creating PNG info struct.");
        png_destroy_write_struct(&writer, nullptr);
        return false;
    }
    std::vector<png_bytep> rows(height);
    for (unsigned int row = 0; row < height; ++row) {
        // Row start in bytes: with a width of 4, row 1 begins at 1 x 4 x 3 = 12. The cast makes
        // the whole product std::size_t, so large images do not wrap at unsigned int.
        rows[row] = const_cast<png_bytep>(pixels.data() + static_cast<std::size_t>(row) * width * 3);
    }
    if (setjmp(png_jmpbuf(writer)) != 0) {
        png_destroy_write_struct(&writer, &info);
        warnWriteFailure(failure.message);
        return false;
    }
    png_init_io(writer, stream);
    png_set_IHDR(writer, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(writer, info, rows.data());
    png_write_png(writer, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&writer, &info);
    return close();
}

bool ScreenshotFile::writeJPEG(const std::vector<unsigned char>& pixels, unsigned int width,
                               unsigned int height, unsigned int quality) {
    if (!isOpen()) {
        return false;
    }
    JPEGFailure failure;
    // Zeroed because jpeg_create_compress can itself fail and jump, and jpeg_destroy_compress then
    // has to find a null memory manager rather than garbage.
    jpeg_compress_struct compressor{};
    compressor.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = onJPEGError;
    if (setjmp(failure.jump) != 0) {
        jpeg_destroy_compress(&compressor);
        warnWriteFailure(failure.message);
        return false;
    }
    jpeg_create_compress(&compressor);
    jpeg_stdio_dest(&compressor, stream);
    compressor.image_width = width;
    compressor.image_height = height;
    compressor.input_components = 3;
    compressor.in_color_space = JCS_RGB;
    // Chooses the file's colour space from in_color_space, which is therefore set first, and
    // resets the quality, so jpeg_set_quality comes after.
    jpeg_set_defaults(&compressor);
    // Limited while still unsigned: 250 becomes 100, and a huge value cannot turn negative in the
    // cast.
    jpeg_set_quality(&compressor, static_cast<int>(std::min(quality, 100u)), TRUE);
    jpeg_start_compress(&compressor, TRUE);
    while (compressor.next_scanline < compressor.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() +
                                            static_cast<std::size_t>(compressor.next_scanline) * width * 3);
        jpeg_write_scanlines(&compressor, &row, 1);
    }
    jpeg_finish_compress(&compressor);
    jpeg_destroy_compress(&compressor);
    return close();
}

bool ScreenshotFile::close() {
    // Buffered bytes that do not fit on the disk fail only here.
    const bool closed = std::fclose(stream) == 0;
    // Saved before building and logging the warning can overwrite errno.
    const int error = errno;
    // Cleared even when fclose failed: the stream is gone either way, and the destructor would
    // close it again.
    stream = nullptr;
    if (!closed) {
        warnWriteFailure(std::strerror(error));
    }
    return closed;
}

void ScreenshotFile::warnWriteFailure(const std::string& reason) const {
    NUVRA_WARNING("Could not write file \"" + file + "\": " + reason);
}

}  // namespace nuvra::video

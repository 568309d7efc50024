/*
 * Draws known rows, quadrants or noise into a window and checks what the display hands back as raw
 * pixels, PNG files and JPEG files. The fixture gives the window an odd size and clears it before
 * each test, and scissored clears then paint exact areas. PNG loses nothing, so it is held to the
 * very bytes read from the window and its chunks are parsed as well; JPEG is held to its size and
 * to flat colours within a tolerance. The last test makes opening and writing fail, expects false
 * and a warning, and then captures again.
 */
#include <GL/glew.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Nuvra/Video/Display.h"
#include "Nuvra/Video/Renderer.h"
#include "Nuvra/Video/Tests/Support/DecodedImage.h"
#include "Nuvra/Video/Tests/Support/WindowTest.h"
#include "Support/TemporaryDirectory.h"

namespace nuvra::video::test {
namespace {

using core::Singleton;
using ::testing::MatchesRegex;
using veltrane::test::Pixel;

using Bytes = std::vector<unsigned char>;

// Odd on both sides: rows of 3075 bytes, no multiple of four, and a middle row.
constexpr int WIDTH = 1025;
constexpr int HEIGHT = 721;
constexpr std::size_t ROW = WIDTH * 3;

// A PNG file's chunks, read from its bytes: type and data.
struct Chunk {
    std::string type;
    // Binary, with zero bytes among it, so it must be handled by its length and not as a C string.
    std::string data;
};

// Joins four bytes with the highest first: 00 00 04 01 gives 4 * 256 + 1 = 1025. Each goes through
// unsigned char, because a plain char from 0x80 up may be negative and would fill the upper bits
// when widened. The caller makes sure that four bytes are there.
std::uint32_t bigEndian(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

std::vector<Chunk> chunksOf(const std::string& file) {
    const std::string bytes = veltrane::test::readWholeFile(file);
    // The signature takes eight bytes, so the first chunk starts at offset 8. An ASSERT cannot
    // stand here, since GoogleTest allows it only in functions that return void.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    std::vector<Chunk> chunks;
    // Each chunk: its length, type, data and checksum.
    for (std::size_t at = 8; at + 12 <= bytes.size();) {
        // The loop condition leaves room for the smallest chunk, 4 + 4 + 0 + 4 bytes, so length
        // and type can be read.
        const std::uint32_t length = bigEndian(bytes, at);
        chunks.push_back({bytes.substr(at + 4, 4), bytes.substr(at + 8, length)});
        // The 12 bytes are length, type and checksum. A header chunk with 13 bytes of data leads
        // from offset 8 to 33. The checksum is stepped over without being verified.
        at += 12 + length;
    }
    return chunks;
}

// A blank follows each type, the last one too, and patterns matched against the result must allow
// for it.
std::string chunkTypes(const std::vector<Chunk>& chunks) {
    std::string types;
    for (const Chunk& chunk : chunks) {
        types += chunk.type + " ";
    }
    return types;
}

class ScreenshotTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        display().setMode(std::to_string(WIDTH) + "x" + std::to_string(HEIGHT) + "x0");
        // The first frame after a size change may still have the old size.
        display().swapBuffers();
        // Comes after the swap, so that the tests start from a black buffer of the new size.
        display().clear();
    }

    // Fills a rectangle given from the top-left corner of the window.
    static void fill(int x, int top, int width, int height, const Pixel& color) {
        Renderer& renderer = Singleton<Renderer>::getInstance();
        glEnable(GL_SCISSOR_TEST);
        // OpenGL counts y from the bottom edge: the top row, with top 0 and height 1, goes to 721
        // - 0 - 1 = 720.
        glScissor(x, HEIGHT - top - height, width, height);
        renderer.setClearColor(core::Color(color.red / 255.0f, color.green / 255.0f, color.blue / 255.0f, 1));
        renderer.clear(GL_COLOR_BUFFER_BIT);
        // Black and an open scissor are put back, or the next clear would paint in this colour or
        // reach only this rectangle.
        renderer.setClearColor(core::Color(0, 0, 0, 1));
        glDisable(GL_SCISSOR_TEST);
    }

    // Green top row, red middle row, blue bottom row, black elsewhere.
    static void drawRows() {
        fill(0, 0, WIDTH, 1, GREEN);
        // Row 360 has 360 rows above it and 360 below. A picture turned upside down would keep red
        // in place but swap green and blue.
        fill(0, HEIGHT / 2, WIDTH, 1, RED);
        fill(0, HEIGHT - 1, WIDTH, 1, BLUE);
    }

    static Bytes rowOf(const Pixel& color) {
        Bytes row;
        for (int x = 0; x < WIDTH; ++x) {
            row.insert(row.end(), {color.red, color.green, color.blue});
        }
        return row;
    }

    // The row counts from the top and must lie inside the buffer, which is why the test asserts
    // the size before it calls this.
    static Bytes rowAt(const Bytes& pixels, int row) {
        return Bytes(pixels.begin() + static_cast<long>(row * ROW),
                     pixels.begin() + static_cast<long>((row + 1) * ROW));
    }

    // GoogleTest makes a new fixture for each test, so no test finds files of another.
    veltrane::test::TemporaryDirectory files;
};

TEST_F(ScreenshotTest, ThePixelsAreTightRowsOfRedGreenAndBlueFromTheTopRow) {
    drawRows();
    // With an alignment of 4 each row of 3075 bytes would be padded to 3076. readPixels has to set
    // 1 itself, and the query shows that the setting stays.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    const Bytes pixels = display().readPixels();
    GLint alignment = 0;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 1);

    // 1025 * 3 * 721 = 2217075 bytes, without padding.
    ASSERT_EQ(pixels.size(), 2217075u);
    EXPECT_EQ(rowAt(pixels, 0), rowOf(GREEN));
    EXPECT_EQ(rowAt(pixels, 360), rowOf(RED));
    EXPECT_EQ(rowAt(pixels, 720), rowOf(BLUE));
    // The neighbours of the coloured rows, where a shift by a single row would show.
    for (int row : {1, 359, 361, 719}) {
        EXPECT_EQ(rowAt(pixels, row), rowOf(BLACK)) << row;
    }
    saveScreenshot("ScreenshotRows");
}

TEST_F(ScreenshotTest, APNGScreenshotDecodesToTheWindowsPixelsAndHoldsOnlyTheImageChunks) {
    drawRows();
    const std::string file = files / "Shot.png";
    ASSERT_TRUE(display().captureToPNG(file));
    EXPECT_EQ(countLogLines(": Warning: "), 0);

    const DecodedImage image = decode(file);
    EXPECT_EQ(image.width, WIDTH);
    EXPECT_EQ(image.height, HEIGHT);
    // Nothing is drawn between the capture and this second read, so both must see the same
    // picture, with the top row first.
    EXPECT_EQ(image.pixels, display().readPixels());

    const std::vector<Chunk> chunks = chunksOf(file);
    // One header, at least one data chunk and the end, in that order: a text, time or gamma chunk
    // would break the match.
    EXPECT_THAT(chunkTypes(chunks), MatchesRegex("IHDR (IDAT )+IEND "));
    ASSERT_FALSE(chunks.empty());
    const std::string& header = chunks.front().data;
    // Four bytes of width, four of height and five single bytes, all of which the lines below
    // read.
    ASSERT_EQ(header.size(), 13u);
    EXPECT_EQ(bigEndian(header, 0), static_cast<std::uint32_t>(WIDTH));
    EXPECT_EQ(bigEndian(header, 4), static_cast<std::uint32_t>(HEIGHT));
    // Bit depth 8, truecolour, compression, filter and interlace methods 0.
    EXPECT_EQ(header.substr(8), std::string("\x08\x02\x00\x00\x00", 5));

    // A second capture to the same path replaces the first.
    display().clear();
    // The first picture was green at (0, 0), so blue there tells the two captures apart.
    fill(0, 0, WIDTH, HEIGHT, BLUE);
    ASSERT_TRUE(display().captureToPNG(file));
    const DecodedImage replaced = decode(file);
    EXPECT_EQ(replaced.pixels, display().readPixels());
    EXPECT_EQ(replaced.at(0, 0), BLUE);
}

TEST_F(ScreenshotTest, AJPEGScreenshotKeepsTheSizeAndTheColoursOfFlatAreas) {
    // Halves round down to 512 and 360, so the right and lower quadrants get 513 columns and 361
    // rows and no gap is left.
    const int halfWidth = WIDTH / 2;
    const int halfHeight = HEIGHT / 2;
    fill(0, 0, halfWidth, halfHeight, RED);
    fill(halfWidth, 0, WIDTH - halfWidth, halfHeight, GREEN);
    fill(0, halfHeight, halfWidth, HEIGHT - halfHeight, BLUE);
    fill(halfWidth, halfHeight, WIDTH - halfWidth, HEIGHT - halfHeight, YELLOW);
    saveScreenshot("ScreenshotQuadrants");
    const std::string file = files / "Shot.jpg";
    ASSERT_TRUE(display().captureToJPG(file, 90));
    EXPECT_EQ(countLogLines(": Warning: "), 0);

    const DecodedImage image = decode(file);
    EXPECT_EQ(image.width, WIDTH);
    EXPECT_EQ(image.height, HEIGHT);
    EXPECT_EQ(image.bytesPerPixel, 3);
    struct Quadrant {
        int x, y;
        Pixel color;
    };
    // The points are (256, 180), (768, 180), (256, 540) and (768, 540), far from the borders,
    // where lossy coding blurs the colours.
    for (const Quadrant& quadrant :
         {Quadrant{halfWidth / 2, halfHeight / 2, RED},
          Quadrant{halfWidth + halfWidth / 2, halfHeight / 2, GREEN},
          Quadrant{halfWidth / 2, halfHeight + halfHeight / 2, BLUE},
          Quadrant{halfWidth + halfWidth / 2, halfHeight + halfHeight / 2, YELLOW}}) {
        const Pixel centre = image.at(quadrant.x, quadrant.y);
        SCOPED_TRACE(std::to_string(quadrant.x) + ", " + std::to_string(quadrant.y));
        // JPEG may shift even a flat colour a little, so each channel may be off by up to 8 of
        // 255.
        EXPECT_LE(std::abs(centre.red - quadrant.color.red), 8);
        EXPECT_LE(std::abs(centre.green - quadrant.color.green), 8);
        EXPECT_LE(std::abs(centre.blue - quadrant.color.blue), 8);
    }
}

TEST_F(ScreenshotTest, FilesThatCannotBeOpenedOrWrittenAreWarningsAndFalse) {
    // Noise does not compress: its file outgrows every buffer on the way, so
    // the encoders meet the write error themselves; the rows' small PNG file
    // fails only when it is closed.
    Bytes noise(ROW * HEIGHT);
    // A fixed seed gives the same noise in each run.
    std::mt19937 random(38);
    for (unsigned char& byte : noise) {
        byte = static_cast<unsigned char>(random());
    }
    const auto drawNoise = [&] {
        glWindowPos2i(0, 0);
        // The rows of 3075 bytes lie tightly packed. With an alignment of 4, OpenGL would skip a
        // byte after each row and read past the end of the buffer.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glDrawPixels(WIDTH, HEIGHT, GL_RGB, GL_UNSIGNED_BYTE, noise.data());
    };
    for (const std::string extension : {"png", "jpg"}) {
        SCOPED_TRACE(extension);
        const auto capture = [&](const std::string& file) {
            return extension == "png" ? display().captureToPNG(file) : display().captureToJPG(file, 90);
        };
        drawRows();
        // The folder does not exist and must not be created by the attempt.
        const std::string inMissingFolder = files / ("Missing/Shot." + extension);
        EXPECT_FALSE(capture(inMissingFolder));
        EXPECT_EQ(countLogLines(": Warning: Could not open file \"" + inMissingFolder + "\" for writing."),
                  1);
        EXPECT_FALSE(std::filesystem::exists(files / "Missing"));

        // The device that is always full: the libraries' errors come back as a
        // warning with their message instead of ending the program.
        for (const auto& draw : std::vector<std::function<void()>>{drawRows, drawNoise}) {
            draw();
            // Earlier rounds have already logged this warning, so the rise by one is checked and
            // not the total.
            const long before = countLogLines(": Warning: Could not write file \"/dev/full\": ");
            EXPECT_FALSE(capture("/dev/full"));
            ASSERT_EQ(countLogLines(": Warning: Could not write file \"/dev/full\": "), before + 1);
            EXPECT_THAT(getLogLines().back(),
                        MatchesRegex(".*: Warning: Could not write file \"/dev/full\": .+"));
        }

        // And the program goes on.
        EXPECT_TRUE(capture(files / ("Shot." + extension)));
        // Decoding shows that the file holds a readable picture, which the true result alone would
        // not.
        EXPECT_EQ(decode(files / ("Shot." + extension)).height, HEIGHT);
    }
}

}  // namespace
}  // namespace nuvra::video::test

// The committed pictures, decoded by the engine's texture manager.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Nuvra/Video/Tests/Support/InstalledResourceTest.h"
#include "Nuvra/Video/Texture.h"
#include "Nuvra/Video/TextureManager.h"
#include "Support/BuildPaths.h"

namespace nuvra::video::test {
namespace {

// Checks textures fetched from the engine's TextureManager, by their sizes and by their single
// texels. The fixture registers the texture directory first; picture() then pairs a texture's size
// with its texels, and the tests examine channels, borders and frames through that copy. The
// texels are addressed row by row without padding, four bytes each, and the index arithmetic below
// depends on it. One test also walks everything the manager holds, beyond the names it expects.
class GeneratedTextureTest : public InstalledResourceTest {
protected:
    void SetUp() override {
        InstalledResourceTest::SetUp();
        textures().addDirectory(veltrane::test::sourcePath("Data/Textures/"));
    }

    static TextureManager& textures() { return core::Singleton<TextureManager>::getInstance(); }

    struct Picture {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> texels;  // R, G, B, A

        // Nothing is range-checked: x and y must lie inside the picture and channel between 0 and
        // 3. In a 512 x 256 picture, (511, 255) with channel 3 is byte (255 * 512 + 511) * 4 + 3 =
        // 524287, the last one.
        std::uint8_t at(int x, int y, int channel) const {
            return texels[(static_cast<std::size_t>(y) * width + x) * 4 + channel];
        }
    };

    // The size comes from the Texture and the bytes from its handle; at() is valid only while the
    // two agree.
    static Picture picture(const std::string& name) {
        const Texture& texture = textures().get(name);
        Picture out;
        out.width = static_cast<int>(texture.getSize().getX());
        out.height = static_cast<int>(texture.getSize().getY());
        out.texels = getTexels(texture.getHandle());
        return out;
    }

    // Builds 94 names: 31 fixed ones, 3 * 9 for the climates, 5 for lightning, 4 for water and 3 *
    // 9 for the numbered explosions, units and operations. A new picture has to be added here for
    // its absence to be noticed.
    static std::vector<std::string> expectedNames() {
        std::vector<std::string> names = {"tGroundMask0",
                                          "tGroundMask1",
                                          "tGroundMask2",
                                          "tFogOfWarMask",
                                          "tShadowMask",
                                          "tCity0",
                                          "tCity0Normal",
                                          "tCity0Streets",
                                          "tMegaCity0Streets",
                                          "tCityNameFrame",
                                          "tMovementLine",
                                          "tSnow",
                                          "tRain",
                                          "tDust",
                                          "tSnowChunks",
                                          "tGrassChunks",
                                          "tDirtChunks",
                                          "tMudChunks",
                                          "tBlood",
                                          "tPlasma",
                                          "tGenericExplosion",
                                          "tNuclearExplosion",
                                          "tStars",
                                          "tNebula",
                                          "tPlanet",
                                          "tPlanetNormal",
                                          "tAtmosphere",
                                          "tLogoEagle",
                                          "tLogoTitle",
                                          "tSmoke",
                                          "tBlack"};
        for (const std::string climate : {"Arctic", "Desert", "Tropical"}) {
            for (int ground = 0; ground < 7; ++ground) {
                names.push_back("t" + climate + "Ground" + std::to_string(ground));
            }
            names.push_back("t" + climate + "Vegetation");
            names.push_back("t" + climate + "Sky");
        }
        for (int n = 0; n < 5; ++n) {
            names.push_back("tLightning" + std::to_string(n));
        }
        for (int n = 0; n < 4; ++n) {
            names.push_back("tWater" + std::to_string(n));
        }
        for (int n = 0; n < 3; ++n) {
            const std::string number = std::to_string(n);
            names.push_back("tClusterExplosion" + number);
            // Only units have death pictures; operations get the shorter list of suffixes below.
            for (const std::string suffix : {"", "Color", "Normal", "Death", "DeathColor"}) {
                names.push_back("tUnit" + number + suffix);
            }
            for (const std::string suffix : {"", "Color", "Normal"}) {
                names.push_back("tOperation" + number + suffix);
            }
        }
        return names;
    }
};

// A power of two has a single bit set, and subtracting 1 clears it: 128 & 127 is 0, while 96 & 95
// leaves 64. Zero would pass the bit test too, so it is ruled out first.
bool isPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

TEST_F(GeneratedTextureTest, EveryPictureDecodesWithSidesThatArePowersOfTwo) {
    for (const std::string& name : expectedNames()) {
        EXPECT_NE(textures().find(name), nullptr) << name;
    }
    std::size_t count = 0;
    // The manager itself keeps the position of the walk, so it has to be rewound before the loop,
    // and nothing inside the loop may start another walk.
    textures().reset();
    while (textures().hasNext()) {
        // The cast is unchecked and relies on this manager handing out nothing but textures.
        const auto* texture = static_cast<const Texture*>(textures().getNext());
        const int width = static_cast<int>(texture->getSize().getX());
        const int height = static_cast<int>(texture->getSize().getY());
        EXPECT_TRUE(isPowerOfTwo(width) && isPowerOfTwo(height))
            << texture->getName() << " " << width << " x " << height;
        ++count;
    }
    // A lower bound, so pictures outside the list are allowed, yet their sides have been checked
    // all the same.
    EXPECT_GE(count, expectedNames().size());
    for (const std::string& line : getLogLines()) {
        EXPECT_EQ(line.find("Warning"), std::string::npos) << line;
    }
}

TEST_F(GeneratedTextureTest, FramesAndLogosHaveTheirSizesAndTransparentGrounds) {
    const Picture frame = picture("tCityNameFrame");
    EXPECT_EQ(frame.width, 128);
    EXPECT_EQ(frame.height, 16);
    for (const std::string logo : {"tLogoEagle", "tLogoTitle"}) {
        const Picture image = picture(logo);
        // The sizes are asserted because the corner coordinates below are fixed and at() would
        // read past the end of a smaller picture.
        ASSERT_EQ(image.width, 512) << logo;
        ASSERT_EQ(image.height, 256) << logo;
        // Only the four corner texels are sampled, and channel 3 is their alpha.
        for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {511, 0}, {0, 255}, {511, 255}}) {
            EXPECT_EQ(image.at(x, y, 3), 0) << logo << " at " << x << ", " << y;
        }
    }
    // The owner's colour tints the team region only.
    const Picture mask = picture("tUnit0Color");
    // Collects the distinct red values of all texels. Equality with {0, 255} demands that both
    // occur and nothing between them, so a softened edge in the mask would fail.
    std::set<int> values;
    for (std::size_t index = 0; index < mask.texels.size(); index += 4) {
        values.insert(mask.texels[index]);
    }
    EXPECT_EQ(values, (std::set<int>{0, 255}));
}

TEST_F(GeneratedTextureTest, MasksFadeToNothingAtTheirBorders) {
    for (const std::string name :
         {"tGroundMask0", "tGroundMask1", "tGroundMask2", "tFogOfWarMask", "tShadowMask"}) {
        const Picture mask = picture(name);
        for (int x = 0; x < mask.width; ++x) {
            // Visits the first and last rows; the swapped coordinates below cover the left and
            // right columns in the same pass.
            for (const int y : {0, mask.height - 1}) {
                ASSERT_EQ(mask.at(x, y, 0), 0) << name << " at " << x << ", " << y;
                // Exchanges the axes, scaling each coordinate to the other side's length. In a
                // square mask of side 64, x = 10 and y = 63 give the point (63, 10) on the right
                // border. Multiplying before dividing keeps the integer result exact there.
                ASSERT_EQ(mask.at(y * mask.width / mask.height, x * mask.height / mask.width, 0), 0) << name;
            }
        }
        // The centre must be nearly full, so a mask that is black all over doesn't pass on its
        // borders alone.
        EXPECT_GE(mask.at(mask.width / 2, mask.height / 2, 0), 230) << name;
    }
}

TEST_F(GeneratedTextureTest, FlipBooksHoldDifferentFrames) {
    // Each entry gives the sheet's name, then its columns, then its rows.
    const std::vector<std::tuple<std::string, int, int>> books = {{"tSnowChunks", 2, 2},
                                                                  {"tGrassChunks", 2, 2},
                                                                  {"tDirtChunks", 2, 2},
                                                                  {"tMudChunks", 2, 2},
                                                                  {"tBlood", 2, 2},
                                                                  {"tDust", 2, 2},
                                                                  {"tGenericExplosion", 4, 4},
                                                                  {"tClusterExplosion0", 8, 4},
                                                                  {"tClusterExplosion1", 8, 4},
                                                                  {"tClusterExplosion2", 8, 4},
                                                                  {"tNuclearExplosion", 8, 8}};
    for (const auto& [name, columns, rows] : books) {
        const Picture sheet = picture(name);
        // The sides must divide evenly, or the frames would be cut at the wrong texels and the
        // remainder left out.
        ASSERT_EQ(sheet.width % columns, 0) << name;
        ASSERT_EQ(sheet.height % rows, 0) << name;
        const int width = sheet.width / columns, height = sheet.height / rows;
        // The set keeps one copy of equal frames, so its size reaches columns * rows only if all
        // of them differ; even two blank frames would fail.
        std::set<std::vector<std::uint8_t>> frames;
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                std::vector<std::uint8_t> frame;
                for (int y = 0; y < height; ++y) {
                    const auto start =
                        sheet.texels.begin() + ((row * height + y) * sheet.width + column * width) * 4;
                    frame.insert(frame.end(), start, start + width * 4);
                }
                frames.insert(frame);
            }
        }
        EXPECT_EQ(frames.size(), static_cast<std::size_t>(columns * rows)) << name;
    }
}

}  // namespace
}  // namespace nuvra::video::test

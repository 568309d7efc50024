/*
 * Writes input files for the model and animation loaders and checks the outcome, through the log
 * lines WindowTest collects or through matrix elements.
 */
#include "Nuvra/Video/Tests/Support/ModelFileTest.h"

#include <gmock/gmock.h>

namespace nuvra::video::test {

std::string ModelFileTest::write(const std::string& name, const std::string& contents) const {
    files.writeFile(name, contents);
    return files / name;
}

std::vector<float> ModelFileTest::elementsOf(const core::Matrix& matrix) {
    // Copies all 16 elements into a container, which the Pointwise matcher can compare.
    return std::vector<float>(matrix.getData(), matrix.getData() + 16);
}

void ModelFileTest::expectSkipped(const std::string& loader, const std::string& file,
                                  const std::vector<std::string>& entries) const {
    for (const std::string& entry : entries) {
        // Exactly one line must match, so a repeated warning fails as well as a missing one. The
        // file must be spelled as the loader logs it.
        EXPECT_EQ(
            countLogLines("virtual void nuvra::video::" + loader +
                          "::load(): Warning: Skipping invalid entry \"" + entry + "\" in \"" + file + "\"."),
            1)
            << entry;
    }
}

void ModelFileTest::expectMatrix(const core::Matrix& actual, const core::Matrix& expected) {
    EXPECT_THAT(elementsOf(actual), ::testing::Pointwise(::testing::FloatNear(1e-6f), elementsOf(expected)));
}

}  // namespace nuvra::video::test

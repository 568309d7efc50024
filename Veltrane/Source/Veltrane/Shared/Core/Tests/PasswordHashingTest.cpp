/*
 * Pins the digests that passwords turn into, so that separately built programs agree on them. The
 * tests follow the steps in order: the text form of a digest, the stretching of a digest with an
 * extra text, the hash of a name and password, and finally the function that joins the last two
 * steps.
 */
#include <gtest/gtest.h>

#include "Nuvra/Core/DigestConversion.h"
#include "Nuvra/Core/LexicalCast.h"
#include "Veltrane/Shared/Core/PasswordHashing.h"
#include "Veltrane/Shared/Core/Tests/ByteText.h"

namespace veltrane::shared::core {
namespace {

using test::toHexText;

// Compares and prints digests as hexadecimal, which makes a failure readable.
std::string hexOf(const nuvra::system::SHA256& digest) {
    return toHexText(nuvra::core::toRawString(digest.getData()));
}

const nuvra::system::SHA256 VELTRANE_DIGEST("veltrane");
const std::string PINNED_ANN_LEE_DIGEST = "uaD+6EpSj9VG0D8+QlaajBEr/e1Vm/aRPs5ZBnbYuj0=";

TEST(PasswordHashingTest, DigestTextIsBase64OfTheRawBytes) {
    EXPECT_EQ(hexOf(VELTRANE_DIGEST), "5ada023b08acae8e8e73eebcb933a3590e78d687e98ea3d529a9a71290c59c70");
    std::string text = nuvra::core::toString(VELTRANE_DIGEST);
    EXPECT_EQ(text, "WtoCOwisro6Oc+68uTOjWQ541ofpjqPVKamnEpDFnHA=");
    EXPECT_EQ(text.size(), 44u);
    // 32 bytes fill ten groups of three with two left over, which gives 44 characters, the last
    // one a single padding sign.
    EXPECT_EQ(text.find('='), 43u);
}

// An empty extra text still changes the digest: 5ada... becomes 57a8....
TEST(PasswordHashingTest, StretchingRehashesRawBytesThenBindsTheExtraText) {
    struct Case {
        std::string extra;
        std::string expected;
    };
    const Case cases[] = {
        {"", "57a8bcda1255911e849d56019185177192047ae4e360f8034fccbb503234a82d"},
        {"0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0",
         "3d2e4bfe72a1ddded289fe7070936d0a7a4ceeed71bb4b40522fe3c801aab651"},
    };
    for (const Case& current : cases) {
        SCOPED_TRACE(current.extra);
        std::string stretched = hexOf(stretchPasswordHash(VELTRANE_DIGEST, current.extra));
        EXPECT_EQ(stretched, current.expected);
        // Binding the hexadecimal text of the stretched hash instead would give this.
        EXPECT_NE(stretched, "4a2d359d962c11b3df3ec374640f0e17f54fbeca8963d4975048d8e7ad124389");
    }
}

// The name goes into the hash too, and upper and lower case count in both parts, so "ann lee"
// gives another digest.
TEST(PasswordHashingTest, NameAndPasswordGiveOneDigestInEveryProgram) {
    nuvra::system::SHA256 digest = hashPassword("Ann Lee", "pw");
    EXPECT_EQ(hexOf(digest), hexOf(hashPassword("Ann Lee", "pw")));
    // Pinned, so that a program built with another salt would fail here.
    EXPECT_EQ(nuvra::core::toString(digest), PINNED_ANN_LEE_DIGEST);
    EXPECT_NE(hexOf(digest), hexOf(hashPassword("ann lee", "pw")));
    EXPECT_NE(hexOf(digest), hexOf(hashPassword("Ann Lee", "pW")));
}

// A program that has kept just the result of hashPassword can therefore reach the same value by
// stretching it with the same extra text.
TEST(PasswordHashingTest, CreatedHashIsTheStretchedPasswordHash) {
    const std::string extra = "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0";
    EXPECT_EQ(hexOf(createPasswordHash("Ann Lee", "pw", extra)),
              hexOf(stretchPasswordHash(hashPassword("Ann Lee", "pw"), extra)));
    EXPECT_EQ(hexOf(createPasswordHash("Ann Lee", "pw", "")),
              hexOf(stretchPasswordHash(hashPassword("Ann Lee", "pw"), "")));
}

}  // namespace
}  // namespace veltrane::shared::core

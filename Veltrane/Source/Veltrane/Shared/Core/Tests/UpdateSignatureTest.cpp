/*
 * Checks the trailer that marks a file as signed by the publisher: UpdateSignature::append writes
 * it, verify checks it in a file, verifyContent in bytes already read, and removeTrailer takes it
 * off again. The fixture supplies a folder and a key pair, and most checks start from signedCopy,
 * which writes, signs and reads back a file. From there the tests change the bytes, the key or the
 * number of signings and look at the outcome. The last test runs the signing tool as a separate
 * process and checks its exit codes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Support/ChildProcess.h"
#include "Support/TemporaryDirectory.h"
#include "Veltrane/Shared/Core/Tests/LogCapture.h"
#include "Veltrane/Shared/Core/Tests/Support/UpdateSigningKeys.h"
#include "Veltrane/Shared/Core/UpdateSignature.h"

namespace veltrane::shared::core {
namespace {

// Bytes as a program file starts, with a NUL and a line end among them.
const std::string PROGRAM_BYTES = std::string(
                                      "\x7f"
                                      "ELF\x02\x01\x01",
                                      7) +
                                  std::string(1, '\0') + "code\r\nmore";
// Forms the last 8 bytes of a signed file, after 64 bytes of signature; together they are the 72
// bytes by which signing lengthens a file.
const std::string MARK = "VLTSIG01";

class UpdateSignatureTest : public ::testing::Test {
protected:
    // The signed file stays in the folder under its name, and its bytes are returned, so a test
    // can verify the file or build altered versions from the result. The key comes in as a
    // parameter so that a second publisher can sign as well.
    std::string signedCopy(const std::string& name, const std::string& content,
                           const test::UpdateSigningKeys& signer) const {
        folder.writeFile(name, content);
        EXPECT_TRUE(UpdateSignature::append(folder / name, signer.getPrivateKey()));
        return folder.readFile(name);
    }

    veltrane::test::TemporaryDirectory folder;
    test::UpdateSigningKeys keys;
};

TEST_F(UpdateSignatureTest, TrailerIsAStandardSignatureOfEveryByteBeforeIt) {
    const std::string file = signedCopy("program", PROGRAM_BYTES, keys);

    // The size is asserted first because the offsets below are counted from it; in a shorter file
    // they would cut out the wrong bytes or fall outside.
    ASSERT_EQ(file.size(), PROGRAM_BYTES.size() + 72);
    EXPECT_EQ(file.substr(0, PROGRAM_BYTES.size()), PROGRAM_BYTES);
    EXPECT_EQ(file.substr(file.size() - 8), MARK);
    EXPECT_TRUE(UpdateSignature::verify(folder / "program", keys.getPublicKey()));
    // The publisher's own tools accept it: plain Ed25519 over the bytes before the trailer.
    folder.writeFile("content", PROGRAM_BYTES);
    // Only the 64 signature bytes are written, without the mark, since openssl expects the bare
    // signature.
    folder.writeFile("signature", file.substr(PROGRAM_BYTES.size(), 64));
    // Ed25519 signs the message itself and not a digest made beforehand, which is why -rawin is
    // given.
    EXPECT_NO_THROW(test::UpdateSigningKeys::runOpenSSL(
        {"pkeyutl", "-verify", "-pubin", "-inkey", keys.getPublicKey(), "-rawin", "-in", folder / "content",
         "-sigfile", folder / "signature"}));
}

TEST_F(UpdateSignatureTest, OnlyAnIntactFileSignedWithTheTrustedKeyPasses) {
    test::UpdateSigningKeys otherKeys;
    const std::string intact = signedCopy("intact", PROGRAM_BYTES, keys);
    const std::size_t signatureStart = PROGRAM_BYTES.size();
    // XOR with 1 changes a single bit, so the byte is sure to differ from the original while the
    // length stays the same.
    auto flipped = [&](std::size_t position) {
        std::string bytes = intact;
        bytes[position] = static_cast<char>(bytes[position] ^ 0x01);
        return bytes;
    };
    struct Case {
        std::string name;
        std::string content;
        bool valid;
    };
    // The flips reach each part of the file: position 3 lies in the program, signatureStart + 10
    // in the signature and the last byte in the mark. "Trailer alone" has the right length and
    // mark, but its 64 x's are no signature.
    const Case cases[] = {
        {"intact", intact, true},
        {"unsigned", PROGRAM_BYTES, false},
        {"payload byte flipped", flipped(3), false},
        {"signature byte flipped", flipped(signatureStart + 10), false},
        {"mark byte flipped", flipped(intact.size() - 1), false},
        {"other key", signedCopy("other", PROGRAM_BYTES, otherKeys), false},
        {"appended after signing", intact + "x", false},
        {"last byte cut", intact.substr(0, intact.size() - 1), false},
        {"trailer alone", std::string(64, 'x') + MARK, false},
        {"empty", "", false},
    };
    for (const Case& expected : cases) {
        SCOPED_TRACE(expected.name);
        folder.writeFile("candidate", expected.content);
        EXPECT_EQ(UpdateSignature::verify(folder / "candidate", keys.getPublicKey()), expected.valid);
    }
    // A file that cannot be read counts as not signed; verify returns false for it and does not
    // throw.
    EXPECT_FALSE(UpdateSignature::verify(folder / "missing", keys.getPublicKey()));
}

// A file list is signed as a program file is; signed again, after an edit or
// with a new key, it keeps one trailer, so its text reads as it was written.
TEST_F(UpdateSignatureTest, SigningAgainReplacesTheTrailerAndTheTextComesBackWhole) {
    test::UpdateSigningKeys newKeys;
    const std::string list = "Host = http://127.0.0.1\nURI = /.updater/Generic/\nData/a.txt = 3421780262\n";
    const std::string once = signedCopy("Generic.4.fl", list, keys);
    EXPECT_TRUE(UpdateSignature::verifyContent(once, keys.getPublicKey()));
    EXPECT_EQ(UpdateSignature::removeTrailer(once), list);
    // Text without a trailer comes back unchanged, so a caller need not know whether a list is
    // signed.
    EXPECT_EQ(UpdateSignature::removeTrailer(list), list);

    ASSERT_TRUE(UpdateSignature::append(folder / "Generic.4.fl", keys.getPrivateKey()));
    // Ed25519 gives the same signature for the same key and content. Equal files therefore show
    // that the old trailer was taken off before signing; if it had been signed over, the file
    // would be 72 bytes longer.
    EXPECT_EQ(folder.readFile("Generic.4.fl"), once);
    ASSERT_TRUE(UpdateSignature::append(folder / "Generic.4.fl", newKeys.getPrivateKey()));
    const std::string resigned = folder.readFile("Generic.4.fl");
    EXPECT_EQ(resigned.size(), once.size());
    EXPECT_EQ(UpdateSignature::removeTrailer(resigned), list);
    EXPECT_TRUE(UpdateSignature::verifyContent(resigned, newKeys.getPublicKey()));
    // The new signature takes the place of the old one, so the earlier key no longer passes.
    EXPECT_FALSE(UpdateSignature::verifyContent(resigned, keys.getPublicKey()));
    EXPECT_TRUE(UpdateSignature::isSigningKey(newKeys.getPrivateKey()));
    EXPECT_FALSE(UpdateSignature::isSigningKey(newKeys.getPublicKey()));
}

TEST_F(UpdateSignatureTest, KeysThatCannotBeTrustedFailEveryFile) {
    // The program is properly signed, so the key file alone decides the results below.
    signedCopy("program", PROGRAM_BYTES, keys);
    test::UpdateSigningKeys ellipticKeys("EC");
    folder.writeFile("text.pem", "not a key\n");
    struct Case {
        std::string name;
        std::string keyFile;
    };
    // The private key belongs to the very pair that signed the program and still fails, because
    // verify accepts nothing but a public key file.
    const Case cases[] = {
        {"missing", folder / "missing.pem"},
        {"not a key", folder / "text.pem"},
        {"private key instead of public", keys.getPrivateKey()},
        {"key of another scheme", ellipticKeys.getPublicKey()},
    };
    for (const Case& expected : cases) {
        SCOPED_TRACE(expected.name);
        EXPECT_FALSE(UpdateSignature::verify(folder / "program", expected.keyFile));
    }
}

TEST_F(UpdateSignatureTest, SigningNeedsAnEd25519PrivateKeyAndLeavesTheFileAloneWithout) {
    test::UpdateSigningKeys ellipticKeys("EC");
    folder.writeFile("program", PROGRAM_BYTES);
    struct Case {
        std::string name;
        std::string keyFile;
        std::string warning;
    };
    const Case cases[] = {
        {"missing", folder / "missing.pem",
         "Could not read an Ed25519 private key from \"" + folder / "missing.pem" + "\"."},
        {"public key", keys.getPublicKey(),
         "Could not read an Ed25519 private key from \"" + keys.getPublicKey() + "\"."},
        {"key of another scheme", ellipticKeys.getPrivateKey(),
         "Could not read an Ed25519 private key from \"" + ellipticKeys.getPrivateKey() + "\"."},
    };
    for (const Case& expected : cases) {
        SCOPED_TRACE(expected.name);
        // Each case gets its own capture, so the expected count of 1 belongs to this key file
        // alone.
        test::LogCapture log;
        EXPECT_FALSE(UpdateSignature::append(folder / "program", expected.keyFile));
        EXPECT_EQ(log.count("UpdateSignature::append", "Warning: " + expected.warning), 1);
        // The content has to be the same byte for byte: a refused key must not leave part of a
        // trailer behind.
        EXPECT_EQ(folder.readFile("program"), PROGRAM_BYTES);
    }
    test::LogCapture log;
    // Here the key is good and the file is missing. The warning differs from that for keys, and
    // append must not create the file by opening it for writing.
    EXPECT_FALSE(UpdateSignature::append(folder / "missing", keys.getPrivateKey()));
    EXPECT_EQ(log.count("Warning: Could not open \"" + folder / "missing" + "\"."), 1);
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

TEST_F(UpdateSignatureTest, PublisherToolSignsEveryFileItIsGiven) {
    folder.writeFile("VeltraneServer", PROGRAM_BYTES);
    folder.writeFile("libvel.so", "library");
    // The tool takes the private key first and then one or more files to sign in place.
    veltrane::test::ChildProcess signer(
        UPDATE_SIGNER_PROGRAM, {keys.getPrivateKey(), folder / "VeltraneServer", folder / "libvel.so"});
    ASSERT_EQ(signer.wait(), 0) << signer.getStandardError();
    EXPECT_TRUE(UpdateSignature::verify(folder / "VeltraneServer", keys.getPublicKey()));
    EXPECT_TRUE(UpdateSignature::verify(folder / "libvel.so", keys.getPublicKey()));
    EXPECT_NE(signer.getStandardOutput().find("Signed \"" + folder / "libvel.so" + "\"."), std::string::npos);

    // This file comes last in the failing calls. It must stay unsigned, even though the second
    // case gives a valid key, because the tool does not go on to later files once one cannot be
    // signed.
    folder.writeFile("other", "other");
    struct Case {
        std::string name;
        std::vector<std::string> arguments;
        // Status 1 means that signing failed, 2 that the arguments name no file to sign.
        int exitCode;
    };
    const Case cases[] = {
        {"public key", {keys.getPublicKey(), folder / "other"}, 1},
        {"missing file", {keys.getPrivateKey(), folder / "missing", folder / "other"}, 1},
        {"no file", {keys.getPrivateKey()}, 2},
    };
    for (const Case& expected : cases) {
        SCOPED_TRACE(expected.name);
        veltrane::test::ChildProcess failing(UPDATE_SIGNER_PROGRAM, expected.arguments);
        EXPECT_EQ(failing.wait(), expected.exitCode);
        EXPECT_EQ(folder.readFile("other"), "other");
    }
}

}  // namespace
}  // namespace veltrane::shared::core

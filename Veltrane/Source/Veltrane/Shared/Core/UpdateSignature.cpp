/*
 * Signs files and checks their signatures through OpenSSL, with the signature kept in a trailer at
 * the file's end. Signing and checking both work on the whole content in memory and split it at
 * the same place, so the signed bytes are the ones later checked. Each public method that reads a
 * key empties OpenSSL's error queue before it returns and reports failure through its result
 * alone.
 */
#include "Veltrane/Shared/Core/UpdateSignature.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <array>
#include <fstream>
#include <iterator>
#include <memory>

#include "Nuvra/Core/Logger.h"

namespace veltrane::shared::core {

namespace {

const std::string TRAILER_MARK = "VLTSIG01";
constexpr std::size_t SIGNATURE_SIZE = 64;
// The 8 is the length of TRAILER_MARK and must change with it: hasTrailer looks for the mark at
// the very end, while checkSignature counts 64 + 8 = 72 bytes back to find the signature.
constexpr std::size_t TRAILER_SIZE = SIGNATURE_SIZE + 8;

// These deleters let every early return release what OpenSSL allocated; unique_ptr does not call
// them for null.
struct KeyRelease {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextRelease {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct FileRelease {
    void operator()(BIO* file) const { BIO_free(file); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyRelease>;
using Context = std::unique_ptr<EVP_MD_CTX, ContextRelease>;

// Only an Ed25519 key is taken: with a key of another kind the same calls
// would check another scheme's signatures.
Key readKey(const std::string& path, bool privateKey) {
    std::unique_ptr<BIO, FileRelease> file(BIO_new_file(path.c_str(), "r"));
    if (!file) {
        return Key();
    }
    Key key(privateKey ? PEM_read_bio_PrivateKey(file.get(), nullptr, nullptr, nullptr)
                       : PEM_read_bio_PUBKEY(file.get(), nullptr, nullptr, nullptr));
    if (key && EVP_PKEY_is_a(key.get(), "ED25519") != 1) {
        key.reset();
    }
    return key;
}

bool readContent(const std::string& path, std::string& content) {
    std::ifstream file(path, std::ios::binary);
    content.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // Reaching the end of the file is no failure, so an empty file succeeds with empty content.
    return file.is_open() && !file.bad();
}

const unsigned char* bytesOf(const std::string& text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

bool hasTrailer(const std::string& content) {
    // The size test comes first because the subtraction in compare would wrap around for content
    // shorter than the mark. Only the mark is looked at, not whether the signature is valid.
    return content.size() >= TRAILER_SIZE &&
           content.compare(content.size() - TRAILER_MARK.size(), TRAILER_MARK.size(), TRAILER_MARK) == 0;
}

bool checkSignature(const std::string& content, EVP_PKEY* key) {
    if (!hasTrailer(content)) {
        return false;
    }
    // With 1000 bytes of content, bytes 0 to 927 are signed, 928 to 991 hold the signature and 992
    // to 999 the mark.
    const std::size_t signedSize = content.size() - TRAILER_SIZE;
    Context context(EVP_MD_CTX_new());
    // Ed25519 takes no separate digest, hence the null arguments and the one-shot call. Failure
    // may be 0 or negative, so results are compared with 1 and not used as truth values.
    return context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key) == 1 &&
           EVP_DigestVerify(context.get(), bytesOf(content) + signedSize, SIGNATURE_SIZE, bytesOf(content),
                            signedSize) == 1;
}

bool makeSignature(const std::string& content, EVP_PKEY* key,
                   std::array<unsigned char, SIGNATURE_SIZE>& signature) {
    Context context(EVP_MD_CTX_new());
    // Goes in as the room in the buffer and comes back as the length written.
    std::size_t size = signature.size();
    return context && EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key) == 1 &&
           EVP_DigestSign(context.get(), signature.data(), &size, bytesOf(content), content.size()) == 1 &&
           size == SIGNATURE_SIZE;
}

}  // namespace

bool UpdateSignature::verify(const std::string& file, const std::string& publicKeyFile) {
    std::string content;
    return readContent(file, content) && verifyContent(content, publicKeyFile);
}

bool UpdateSignature::verifyContent(const std::string& content, const std::string& publicKeyFile) {
    Key key = readKey(publicKeyFile, false);
    bool valid = key && checkSignature(content, key.get());
    // A failed check leaves its reasons queued; they must not reach the next user of the library.
    ERR_clear_error();
    return valid;
}

std::string UpdateSignature::removeTrailer(const std::string& content) {
    return hasTrailer(content) ? content.substr(0, content.size() - TRAILER_SIZE) : content;
}

bool UpdateSignature::isSigningKey(const std::string& privateKeyFile) {
    bool readable = static_cast<bool>(readKey(privateKeyFile, true));
    ERR_clear_error();
    return readable;
}

bool UpdateSignature::append(const std::string& file, const std::string& privateKeyFile) {
    Key key = readKey(privateKeyFile, true);
    // The null key already tells of the failure, so the queue can be emptied before the key is
    // tested.
    ERR_clear_error();
    if (!key) {
        NUVRA_WARNING("Could not read an Ed25519 private key from \"" + privateKeyFile + "\".");
        return false;
    }
    std::string content;
    std::array<unsigned char, SIGNATURE_SIZE> signature;
    if (!readContent(file, content)) {
        NUVRA_WARNING("Could not open \"" + file + "\".");
        return false;
    }
    // Without this a second signature would cover the first trailer. A file of 1000 bytes grows to
    // 1072 when signed and stays at 1072 when signed again.
    content = removeTrailer(content);
    bool signedContent = makeSignature(content, key.get(), signature);
    ERR_clear_error();
    if (!signedContent) {
        NUVRA_WARNING("Could not sign \"" + file + "\".");
        return false;
    }
    // The file is truncated only now that the signature exists; the failures above leave it as it
    // was.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << content;
    out.write(reinterpret_cast<const char*>(signature.data()), signature.size());
    out << TRAILER_MARK;
    out.close();
    if (!out) {
        NUVRA_WARNING("Could not write \"" + file + "\".");
        return false;
    }
    return true;
}

}  // namespace veltrane::shared::core

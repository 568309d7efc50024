#include "Nuvra/System/Base64.h"

#include <openssl/bio.h>
#include <openssl/buffer.h>
#include <openssl/evp.h>

#include <algorithm>
#include <climits>

namespace nuvra::system {

namespace {

// A Base64 filter without line breaks in front of the given memory BIO.
BIO* makeChain(BIO* memory) {
    BIO* filter = BIO_new(BIO_f_base64());
    BIO_set_flags(filter, BIO_FLAGS_BASE64_NO_NL);
    return BIO_push(filter, memory);
}

// BIO lengths are ints; larger inputs go through in pieces.
int pieceLength(std::size_t remaining) { return static_cast<int>(std::min<std::size_t>(remaining, INT_MAX)); }

}  // namespace

std::string Base64::encode(const std::string& bytes) {
    BIO* chain = makeChain(BIO_new(BIO_s_mem()));
    for (std::size_t offset = 0; offset < bytes.size();) {
        int written = BIO_write(chain, bytes.data() + offset, pieceLength(bytes.size() - offset));
        if (written <= 0) {
            break;
        }
        offset += static_cast<std::size_t>(written);
    }
    (void)BIO_flush(chain);
    BUF_MEM* buffer = nullptr;
    BIO_get_mem_ptr(chain, &buffer);
    std::string text(buffer->data, buffer->length);
    BIO_free_all(chain);
    return text;
}

std::string Base64::decode(const std::string& text) {
    if (text.empty() || text.size() > INT_MAX) {
        return std::string();
    }
    // Never fewer characters than bytes: four characters carry three bytes.
    std::string bytes(text.size(), '\0');
    BIO* chain = makeChain(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
    std::size_t total = 0;
    for (;;) {
        int read = BIO_read(chain, &bytes[total], pieceLength(bytes.size() - total));
        if (read <= 0) {
            break;
        }
        total += static_cast<std::size_t>(read);
    }
    BIO_free_all(chain);
    bytes.resize(total);
    return bytes;
}

}  // namespace nuvra::system

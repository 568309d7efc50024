#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "Support/ChildProcess.h"
#include "Support/TemporaryDirectory.h"

namespace veltrane::shared::core::test {

// A throwaway key pair of the publisher, made with the openssl program as a
// publisher makes his: the private and the public key as PEM files.
class UpdateSigningKeys {
public:
    // algorithm: as openssl genpkey takes it; the updater trusts "ed25519" only.
    explicit UpdateSigningKeys(const std::string& algorithm = "ed25519") {
        std::vector<std::string> generate{"genpkey", "-algorithm", algorithm, "-out", getPrivateKey()};
        if (algorithm == "EC") {
            generate.insert(generate.end(), {"-pkeyopt", "ec_paramgen_curve:P-256"});
        }
        runOpenSSL(generate);
        runOpenSSL({"pkey", "-in", getPrivateKey(), "-pubout", "-out", getPublicKey()});
    }

    std::string getPrivateKey() const { return folder / "private.pem"; }
    std::string getPublicKey() const { return folder / "public.pem"; }

    static void runOpenSSL(const std::vector<std::string>& arguments) {
        veltrane::test::ChildProcess openssl("/usr/bin/openssl", arguments);
        if (openssl.wait() != 0) {
            throw std::runtime_error("openssl failed: " + openssl.getStandardError());
        }
    }

private:
    veltrane::test::TemporaryDirectory folder;
};

}  // namespace veltrane::shared::core::test

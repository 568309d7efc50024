// VeltraneUpdateSigner PRIVATE_KEY FILE...: signs each file with the
// publisher's key: the program files before "--generate-update" publishes
// them, and a file list edited after "--generate-update" signed it, so that
// installations holding the matching public key as Config/UpdateKey.pem
// accept them. A file signed before gets the new signature in place of the
// old one. Ends with status 1 at the first file it cannot sign.
#include <iostream>
#include <string>

#include "Nuvra/Core/Logger.h"
#include "Veltrane/Shared/Core/UpdateSignature.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "Usage: " << argv[0] << " PRIVATE_KEY_PEM FILE..." << std::endl;
        return 2;
    }
    const std::string privateKeyFile = argv[1];
    for (int index = 2; index < argc; ++index) {
        const std::string file = argv[index];
        if (!veltrane::shared::core::UpdateSignature::append(file, privateKeyFile)) {
            return 1;
        }
        NUVRA_LOG("Signed \"" + file + "\".");
    }
    return 0;
}

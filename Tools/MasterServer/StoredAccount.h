#pragma once

#include <string>

#include "Nuvra/System/SHA256.h"

namespace veltrane::master {

// One account as the stand-in keeps it.
struct StoredAccount {
    unsigned int id = 0;
    // The spelling given at registration; log-ins may use any letter case.
    std::string name;
    // The stretched password hash the registration sent; log-in proofs are
    // checked against it.
    nuvra::system::SHA256 digest;
    std::string email;
    unsigned short victories = 0;
    unsigned short defeats = 0;
};

}  // namespace veltrane::master

#pragma once

#include <map>
#include <string>

#include "Nuvra/Core/Singleton.h"

namespace veltrane::shared::core {

// The environment variable through which a parent process hands its child the
// account's password hash, so that the hash stays off the process list.
inline const std::string ACCOUNT_PASSWORD_VARIABLE = "VELTRANE_ACCOUNT_PASSWORD";

// The account file in the configuration directory: "pAccountName" and the
// saved password hash "pAccountPassword", read and written with the account
// schema. The command line and the environment may replace either value for
// one run; such replacements live in memory only, and the file keeps what it
// held. The hash is as good as the password, so only the owner may read the file.
class AccountSettings : public nuvra::core::Singleton<AccountSettings> {
public:
    AccountSettings();
    ~AccountSettings() override;

    static std::string getPath();

    // Takes the file's valid values into the string table.
    void load();
    // Stores the value under the key for this run, unchecked and never saved.
    void setOverride(const std::string& key, const std::string& value);
    // Rewrites the file, owner-only, with every key of the schema. A key still
    // holding its replacement is written with the value it had before; one the
    // program has changed since is written as it is now.
    void save();

private:
    struct Replacement {
        std::string heldValue;
        std::string value;
    };

    std::map<std::string, Replacement> replacements;
};

}  // namespace veltrane::shared::core

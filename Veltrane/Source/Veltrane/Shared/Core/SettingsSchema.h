#pragma once

#include <boost/regex.hpp>
#include <string>
#include <vector>

#include "Nuvra/Core/Validator.h"

namespace veltrane::shared::core {

// The key schemas of the settings files: for every key of a file its rule, and
// a default that registration stores in the string table, so that each key
// has a value before any file is read. A file's value that breaks its key's
// rule, and a key without a rule, are refused when the file is read and
// dropped when it is next written.

inline const std::string DEFAULT_LANGUAGE = "English";
inline constexpr unsigned int DEFAULT_SERVER_PORT = 5121;
// The languages a player may choose.
inline const std::vector<std::string> LANGUAGES = {DEFAULT_LANGUAGE};

// Stores the default under the key (replacing a value there) and sets the
// key's rule in the general schema; an empty rule admits any value.
void registerSetting(const std::string& key, const std::string& defaultValue, const boost::regex& rule);
// The schema of the program's general settings file.
nuvra::core::Validator& getGeneralValidator();
// "gLanguage", "gServerName", "gServerPassword" and "gServerPort".
void registerGeneralSettings();

// As registerSetting, for the schema of the account file.
void registerAccountSetting(const std::string& key, const std::string& defaultValue,
                            const boost::regex& rule);
nuvra::core::Validator& getAccountValidator();
// "pAccountName" and "pAccountPassword".
void registerAccountSettings();

}  // namespace veltrane::shared::core

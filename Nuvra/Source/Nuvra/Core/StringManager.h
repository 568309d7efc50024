#pragma once

#include <filesystem>
#include <string>

#include "Nuvra/Core/DataManager.h"
#include "Nuvra/Core/Singleton.h"

namespace nuvra::core {

class Validator;

// The one table of language texts and settings values, key to text, read from
// and written to files of "key = value" lines.
class StringManager : public DataManager<std::string>, public Singleton<StringManager> {
public:
    StringManager() = default;
    virtual ~StringManager() = default;

    // A text already stored under the key is overwritten in place, so
    // references taken with get read the new text.
    void set(const std::string& key, const std::string& text);
    // Without it a string literal would pick the bool form.
    void set(const std::string& key, const char* text);
    void set(const std::string& key, bool value);
    void set(const std::string& key, int value);
    void set(const std::string& key, unsigned int value);
    void set(const std::string& key, float value);

    // The stored text converted; a missing key or bad text throws.
    bool getBool(const std::string& key) const;
    int getInt(const std::string& key) const;
    unsigned int getUnsignedInt(const std::string& key) const;
    float getFloat(const std::string& key) const;

    // Takes every entry of the file that the validator admits, or every entry
    // when there is none; the others are warned about and keep their text. The
    // warning quotes a rejected value only of a key the validator knows.
    void setFromFile(const std::string& fileName, const Validator* validator);
    // Writes the validator's keys with their texts, sorted by key, in place
    // of the file, which gets the permissions given (with none, its old ones).
    // When that fails the file stays as it was, with a warning.
    void setToFile(const std::string& fileName, const Validator& validator,
                   std::filesystem::perms permissions = std::filesystem::perms::unknown);
};

}  // namespace nuvra::core

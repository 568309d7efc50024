/*
 * Turns typed values and file entries into texts under a key, and back. The setters all end in the
 * std::string form, the one place that stores, and the typed getters convert what get returns.
 * setFromFile sends file entries through the validator into that same setter; setToFile goes the
 * other way, led by the validator's rules.
 */
#include "Nuvra/Core/StringManager.h"

#include "Nuvra/Core/ConfigReader.h"
#include "Nuvra/Core/ConfigWriter.h"
#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/Validator.h"

namespace nuvra::core {

void StringManager::set(const std::string& key, const std::string& text) {
    if (std::string* stored = static_cast<std::string*>(find(key))) {
        *stored = text;
    } else {
        add(key, new std::string(text));
    }
}

// The explicit std::string selects the storing form; passing the pointer on would call this method
// again without end.
void StringManager::set(const std::string& key, const char* text) { set(key, std::string(text)); }

void StringManager::set(const std::string& key, bool value) { set(key, toString(value)); }

void StringManager::set(const std::string& key, int value) { set(key, toString(value)); }

void StringManager::set(const std::string& key, unsigned int value) { set(key, toString(value)); }

void StringManager::set(const std::string& key, float value) { set(key, toString(value)); }

bool StringManager::getBool(const std::string& key) const { return toBool(get(key)); }

int StringManager::getInt(const std::string& key) const { return toInt(get(key)); }

unsigned int StringManager::getUnsignedInt(const std::string& key) const { return toUnsignedInt(get(key)); }

float StringManager::getFloat(const std::string& key) const { return toFloat(get(key)); }

void StringManager::setFromFile(const std::string& fileName, const Validator* validator) {
    ConfigReader reader(fileName);
    if (!reader.isOpen()) {
        NUVRA_WARNING("Could not open configuration file \"" + fileName + "\".");
        return;
    }
    std::string key, value, section, name, index;
    // The state is tested before a read, not after it, so a last line without a line break is
    // still taken.
    while (reader.isGood()) {
        reader.getNextEntry(key, value, section, name, index);
        // Blank lines and the read behind the final line break give an empty key.
        if (key.empty()) {
            continue;
        }
        // Without a validator this test already succeeds, so the branch below never uses a null
        // pointer.
        if (validator == nullptr || validator->isValid(key, value)) {
            set(key, value);
        } else if (validator->hasRule(key)) {
            NUVRA_WARNING(key + " \"" + value + "\" is invalid.");
        } else {
            // A line that belongs in another file may hold a secret there, a
            // password hash say: its value stays out of the log.
            NUVRA_WARNING("\"" + key + "\" is invalid.");
        }
    }
}

void StringManager::setToFile(const std::string& fileName, const Validator& validator,
                              std::filesystem::perms permissions) {
    ConfigWriter writer(fileName, permissions);
    if (!writer.isOpen()) {
        NUVRA_WARNING("Could not open configuration file \"" + fileName + "\".");
        return;
    }
    // Goes through the rules, not the table: a stored key without a rule is not written. The empty
    // section means no headings.
    for (const auto& rule : validator.getRules()) {
        writer.writeEntry(rule.first, get(rule.first), "");
    }
    // The file is replaced only on closing, so this result decides whether the settings were
    // saved.
    if (!writer.close()) {
        NUVRA_WARNING("Could not write configuration file \"" + fileName + "\": " + writer.getError() +
                      ". It keeps its old settings.");
    }
}

}  // namespace nuvra::core

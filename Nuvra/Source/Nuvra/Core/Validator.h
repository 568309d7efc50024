#pragma once

#include <boost/regex.hpp>
#include <map>
#include <string>

namespace nuvra::core {

// The rules of one settings file: the keys that belong in it, each with the
// expression its whole value must match. An empty expression admits any value.
class Validator {
public:
    using Rules = std::map<std::string, boost::regex>;

    void setRule(const std::string& key, const boost::regex& rule);
    // False when the key had no rule.
    bool removeRule(const std::string& key);
    bool hasRule(const std::string& key) const;
    // False for a key without a rule.
    bool isValid(const std::string& key, const std::string& value) const;
    Rules getRules() const;

private:
    Rules rules;
};

}  // namespace nuvra::core

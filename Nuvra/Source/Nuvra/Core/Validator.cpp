/*
 * Keeps one expression per key and decides whether a value is valid for its key, refusing keys
 * that have no rule.
 */
#include "Nuvra/Core/Validator.h"

#include "Nuvra/Core/StringUtilities.h"

namespace nuvra::core {

void Validator::setRule(const std::string& key, const boost::regex& rule) { rules[key] = rule; }

bool Validator::removeRule(const std::string& key) { return rules.erase(key) > 0; }

bool Validator::hasRule(const std::string& key) const { return rules.count(key) != 0; }

bool Validator::isValid(const std::string& key, const std::string& value) const {
    const auto rule = rules.find(key);
    if (rule == rules.end()) {
        return false;
    }
    // Both a rule without an expression and the empty expression admit everything.
    if (rule->second.empty() || rule->second.str().empty()) {
        return true;
    }
    // Reached only with a non-empty expression: a whole match against an empty one would refuse
    // "x", which the check above has to admit.
    return matchRegex(value, rule->second);
}

Validator::Rules Validator::getRules() const { return rules; }

}  // namespace nuvra::core

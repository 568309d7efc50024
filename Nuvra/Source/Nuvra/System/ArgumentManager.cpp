/*
 * Keeps the raw arguments apart from their interpretation. setArguments stores the text, addOption
 * fills the table of known options, and set matches one against the other to fill the values that
 * isSet and getValue read. Options therefore have to be registered before set or
 * findUnknownArguments runs, and isSet answers false until set has run.
 */
#include "Nuvra/System/ArgumentManager.h"

#include <algorithm>

#include "Nuvra/Core/Logger.h"

namespace nuvra::system {

namespace {

const std::string OPTION_PREFIX = "--";

// Serves both the measuring and the printing pass of printOptions, so the widths agree. Name
// "size" with argument "N" gives "  --size=N", 10 characters.
std::string listedPrefix(const ArgumentManager::Option& option) {
    std::string prefix = "  " + OPTION_PREFIX + option.name;
    if (!option.argument.empty()) {
        prefix += "=" + option.argument;
    }
    return prefix;
}

}  // namespace

ArgumentManager::ArgumentManager() = default;

ArgumentManager::~ArgumentManager() = default;

void ArgumentManager::addOption(const std::string& name, const std::string& argument,
                                const std::string& description, bool hidden) {
    options[name] = Option{description, hidden, name, argument};
}

void ArgumentManager::setArguments(int argc, char** argv) {
    // Replaces the earlier arguments; values that set has already stored stay.
    arguments.clear();
    for (int index = 1; index < argc; ++index) {
        arguments.emplace_back(argv[index]);
    }
}

const std::vector<std::string>& ArgumentManager::getArguments() const { return arguments; }

bool ArgumentManager::parse(const std::string& argument, std::string& name, std::string& value) {
    // The size test turns away a bare "--", which has no name after the prefix.
    if (argument.size() <= OPTION_PREFIX.size() ||
        argument.compare(0, OPTION_PREFIX.size(), OPTION_PREFIX) != 0) {
        return false;
    }
    std::string option = argument.substr(OPTION_PREFIX.size());
    std::size_t equals = option.find('=');
    // Only the first "=" splits: "--a=b=c" gives "a" and "b=c". Without one, npos makes substr
    // take the whole text as the name.
    name = option.substr(0, equals);
    value = equals == std::string::npos ? "" : option.substr(equals + 1);
    return true;
}

void ArgumentManager::set() {
    for (const std::string& argument : arguments) {
        std::string name;
        std::string value;
        if (!parse(argument, name, value)) {
            NUVRA_WARNING("Invalid argument \"" + argument + "\".");
            continue;
        }
        if (options.count(name) == 0) {
            NUVRA_WARNING("Unknown option \"" + name + "\".");
            continue;
        }
        // An option given without a value is stored with empty text, so isSet still reports it.
        values[name] = value;
    }
}

std::vector<std::string> ArgumentManager::findUnknownArguments() const {
    std::vector<std::string> unknown;
    for (const std::string& argument : arguments) {
        std::string name;
        std::string value;
        if (!parse(argument, name, value) || options.count(name) == 0) {
            unknown.push_back(argument);
        }
    }
    return unknown;
}

bool ArgumentManager::isSet(const std::string& name) const { return values.count(name) != 0; }

std::string ArgumentManager::getValue(const std::string& name) const {
    auto found = values.find(name);
    return found == values.end() ? "" : found->second;
}

void ArgumentManager::printOptions(std::ostream& out) const {
    std::size_t width = 0;
    for (const auto& [name, option] : options) {
        if (!option.hidden) {
            width = std::max(width, listedPrefix(option).size());
        }
    }
    // Leaves two spaces after the longest visible prefix: 10 characters give a width of 12, so the
    // resize below only ever pads.
    width += 2;
    out << "Options:" << std::endl;
    for (const auto& [name, option] : options) {
        if (!option.hidden) {
            std::string line = listedPrefix(option);
            line.resize(width, ' ');
            out << line << option.description << std::endl;
        }
    }
}

}  // namespace nuvra::system

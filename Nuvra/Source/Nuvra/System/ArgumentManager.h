#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "Nuvra/Core/Singleton.h"

namespace nuvra::system {

// The program's command-line options: registered with the name of their value
// and a description, parsed from "--name" and "--name=value", and listed for
// "help". Malformed and unknown arguments are warned about and skipped, or
// found beforehand by a program that refuses them.
class ArgumentManager : public core::Singleton<ArgumentManager> {
public:
    struct Option {
        std::string description;
        bool hidden = false;
        std::string name;
        // The name of the value as the list shows it; empty when none is taken.
        std::string argument;
    };

    ArgumentManager();
    ~ArgumentManager() override;

    // Registers the option or replaces the record of one of the same name.
    void addOption(const std::string& name, const std::string& argument, const std::string& description,
                   bool hidden);
    // Keeps arguments 1 to argc - 1, unparsed.
    void setArguments(int argc, char** argv);
    const std::vector<std::string>& getArguments() const;
    // Parses the kept arguments; a later occurrence of an option wins.
    void set();
    // The kept arguments that set skips with a warning: malformed ones and
    // those of options that are not registered, for a program that refuses them.
    std::vector<std::string> findUnknownArguments() const;
    bool isSet(const std::string& name) const;
    // The given value, or the empty text when the option was not given.
    std::string getValue(const std::string& name) const;
    // "Options:" and one line per visible option, descriptions in one column.
    void printOptions(std::ostream& out) const;

private:
    // Splits "--name" or "--name=value"; false for anything else.
    static bool parse(const std::string& argument, std::string& name, std::string& value);

    std::map<std::string, std::string> values;
    std::map<std::string, Option> options;
    std::vector<std::string> arguments;
};

}  // namespace nuvra::system

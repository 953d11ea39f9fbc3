#pragma once
// A small command-line option parser: a name after one or two dashes, "name=value", boolean
// options that never take the next argument, text options that do. "--" or the first operand
// ends the options.

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace wirebrief {

class FlagSet {
public:
    // Registers a text option; its value starts as `initial`.
    void addText(std::string name, std::string initial, std::string* target);
    // Registers a boolean option; its value starts as `initial`.
    void addBool(std::string name, bool initial, bool* target);

    // Parses the arguments after the program's name and returns the operands. The error text is
    // one of "bad flag syntax: %s", "flag provided but not defined: -%s", "flag needs an
    // argument: -%s" or "invalid boolean value %q for -%s: parse error".
    Result<std::vector<std::string>> parse(const std::vector<std::string>& args) const;

private:
    struct Flag {
        std::string name;
        std::string* text = nullptr;
        bool* boolean = nullptr;
    };
    const Flag* find(std::string_view name) const;

    std::vector<Flag> flags_;
};

// Reads a boolean option value: 1, t, T, TRUE, true, True and their false counterparts.
bool parseBoolValue(std::string_view value, bool& out);

}  // namespace wirebrief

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
    // Registers a text option; its value starts as `*target`.
    void addText(std::string name, std::string* target);
    // Registers a boolean option under two names, each its own option: `*target` starts false and
    // is true when either name's last value is.
    void addBool(std::string shortName, std::string longName, bool* target);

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
    std::vector<Flag> flags_;
};

}  // namespace wirebrief

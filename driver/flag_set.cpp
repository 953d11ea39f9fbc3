#include "driver/flag_set.h"

#include <algorithm>

#include "driver/quote.h"

namespace wirebrief {
namespace {

// Reads a boolean option value: 1, t, T, TRUE, true, True and their false counterparts.
bool parseBoolValue(std::string_view value, bool& out) {
    for (std::string_view yes : {"1", "t", "T", "TRUE", "true", "True"}) {
        if (value == yes) return out = true, true;
    }
    for (std::string_view no : {"0", "f", "F", "FALSE", "false", "False"}) {
        if (value == no) return out = false, true;
    }
    return false;
}

}  // namespace

void FlagSet::addText(std::string name, std::string* target) {
    flags_.push_back(Flag{std::move(name), target, nullptr});
}

void FlagSet::addBool(std::string shortName, std::string longName, bool* target) {
    *target = false;
    flags_.push_back(Flag{std::move(shortName), nullptr, target});
    flags_.push_back(Flag{std::move(longName), nullptr, target});
}

Result<std::vector<std::string>> FlagSet::parse(const std::vector<std::string>& args) const {
    std::vector<bool> values(flags_.size(), false);  // each boolean name's last value
    std::size_t i = 0;
    while (i < args.size()) {
        const std::string& arg = args[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg.size() < 2 || arg[0] != '-') break;
        std::string_view name(arg);
        name.remove_prefix(name[1] == '-' ? 2 : 1);
        if (name.empty() || name[0] == '-' || name[0] == '=') return fail("bad flag syntax: " + arg);
        ++i;

        bool hasValue = false;
        std::string_view value;
        if (std::size_t eq = name.find('='); eq != std::string_view::npos) {
            hasValue = true;
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        const auto flag = std::find_if(flags_.begin(), flags_.end(), [&](const Flag& f) { return f.name == name; });
        if (flag == flags_.end()) return fail("flag provided but not defined: -" + std::string(name));

        if (flag->boolean != nullptr) {
            bool set = true;
            if (hasValue && !parseBoolValue(value, set)) {
                return fail("invalid boolean value " + quoteText(value) + " for -" + std::string(name) +
                            ": parse error");
            }
            values[static_cast<std::size_t>(flag - flags_.begin())] = set;
            continue;
        }
        if (!hasValue) {
            if (i >= args.size()) return fail("flag needs an argument: -" + std::string(name));
            value = args[i++];
        }
        *flag->text = std::string(value);
    }
    for (std::size_t k = 0; k < flags_.size(); ++k) {
        if (values[k]) *flags_[k].boolean = true;
    }
    return std::vector<std::string>(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
}

}  // namespace wirebrief

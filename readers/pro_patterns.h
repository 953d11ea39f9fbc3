#pragma once
// The six patterns of the Pro netlist, matched by hand. Each gives exactly what a leftmost-first
// RE2 search of its pattern (kept beside it as the reference) gives over the same bytes in
// Latin-1 mode: g[0] the whole match, g[1..] its groups.

#include <cstddef>
#include <string_view>

#include "readers/finder.h"

namespace wirebrief {

inline constexpr std::string_view kPinSectionPattern = R"re((?s)BEGIN_COMPPINS\r?\n(.*?)\r?\nEND_COMPPINS)re";
inline constexpr std::string_view kNetSectionPattern = R"re((?s)BEGIN_NETS\r?\n(.*?)\r?\nEND_NETS)re";
inline constexpr std::string_view kComponentLinePattern = R"re(^([A-Z0-9]+)\((.*)\)$)re";
inline constexpr std::string_view kPinGroupPattern = R"re(\(([^)]+)\))re";
inline constexpr std::string_view kNetLinePattern = R"re(^([^:]+):(.*);$)re";
inline constexpr std::string_view kEntryPattern = R"re(^([A-Z0-9]+)\(([0-9A-Z]+):)re";

// The first section: g[1] is its body.
bool findPinSection(std::string_view text, std::string_view* g);
bool findNetSection(std::string_view text, std::string_view* g);

// Anchored matches of a whole line or entry.
bool matchComponentLine(std::string_view line, std::string_view* g);
bool matchNetLine(std::string_view line, std::string_view* g);
bool matchEntry(std::string_view entry, std::string_view* g);

// "(" one or more characters other than ")" ")": successive matches with non-decreasing `from`.
class PinGroupFinder {
public:
    static constexpr int kGroups = 1;
    explicit PinGroupFinder(std::string_view text) : text_(text) {}
    bool find(std::size_t from, std::string_view* g);

private:
    std::string_view text_;
};

}  // namespace wirebrief

#pragma once
// The four patterns of the Standard netlist, matched by hand. Each finder gives exactly what a
// leftmost-first RE2 search of its pattern (kept beside it as the reference) gives over the same
// bytes in Latin-1 mode: the first match starting at or after `from`, with g[0] the whole match
// and g[1..] its groups. Calls on one finder must come with non-decreasing `from`: the finders
// remember the runs they have scanned, which keeps a sweep over the whole text linear even on
// hostile input.

#include <cstddef>
#include <string_view>

#include "readers/byte_classes.h"
#include "readers/finder.h"

namespace wirebrief {

inline constexpr std::string_view kPartBlockPattern = R"re((?s)PART\s+([A-Z0-9\-_]+)\s*\{([^\}]*)\})re";
inline constexpr std::string_view kAttributePattern = R"re("([^"]+)"[\t\f ]+([^\r\n]+))re";
inline constexpr std::string_view kSignalHeaderPattern = R"re(\*SIGNAL\*\s+([^\r\n]+))re";
inline constexpr std::string_view kPinTokenPattern = R"re(([A-Z0-9\-_]+)\.([A-Z0-9]+))re";

class PartBlockFinder {
public:
    static constexpr int kGroups = 2;
    explicit PartBlockFinder(std::string_view text) : text_(text) {}
    bool find(std::size_t from, std::string_view* g);

private:
    std::string_view text_;
    RunCache<ByteClass> spaces_{kSpace};
    RunCache<ByteClass> designator_{kDesignator};
    NextOccurrence<char> closes_{'}'};
};

// The attribute pattern: the white space after the name stays on the name's line.
class AttributeFinder {
public:
    static constexpr int kGroups = 2;
    explicit AttributeFinder(std::string_view text) : text_(text) {}
    bool find(std::size_t from, std::string_view* g);

private:
    std::string_view text_;
};

class SignalHeaderFinder {
public:
    static constexpr int kGroups = 1;
    explicit SignalHeaderFinder(std::string_view text) : text_(text) {}
    bool find(std::size_t from, std::string_view* g);

private:
    std::string_view text_;
    RunCache<ByteClass> spaces_{kSpace};
};

class PinTokenFinder {
public:
    static constexpr int kGroups = 2;
    explicit PinTokenFinder(std::string_view text) : text_(text) {}
    bool find(std::size_t from, std::string_view* g);

private:
    std::string_view text_;
};

}  // namespace wirebrief

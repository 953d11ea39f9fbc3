#pragma once
// What the hand-written matchers share: a finder gives the first match of its pattern that starts
// at or after `from` (g[0] the whole match, g[1..] the groups), with non-decreasing `from` on one
// text.

#include <cstddef>
#include <string_view>

namespace wirebrief {

// The text from `begin` to `end` (begin <= end <= text.size()): a match or a group of one.
inline std::string_view span(std::string_view text, std::size_t begin, std::size_t end) {
    return std::string_view(text.data() + begin, end - begin);
}

// Remembers the end of the last run of a byte class that it measured, so that a run is scanned
// once however many searches start inside it.
template <class Class>
class RunCache {
public:
    explicit RunCache(Class members) : members_(members) {}
    std::size_t end(std::string_view text, std::size_t from) {
        if (from < start_ || from > end_) {
            start_ = from;
            end_ = members_.runEnd(text, from);
        }
        return end_;
    }

private:
    Class members_;
    std::size_t start_ = 1;
    std::size_t end_ = 0;
};

// Remembers the first occurrence of `needle` (a byte or a text) at or after the `from` it last
// searched from (npos when there is none), so that calls with non-decreasing `from` search each
// stretch of text once.
template <class Needle>
class NextOccurrence {
public:
    explicit NextOccurrence(Needle needle) : needle_(needle) {}
    std::size_t at(std::string_view text, std::size_t from) {
        if (from < from_ || (at_ != std::string_view::npos && from > at_)) {
            from_ = from;
            at_ = text.find(needle_, from);
        }
        return at_;
    }

private:
    Needle needle_;
    std::size_t from_ = 1, at_ = 0;
};

// Calls visit(g) for each successive non-overlapping match, left to right.
template <class Finder, class Visit>
void forEachMatch(std::string_view text, Visit&& visit) {
    Finder finder(text);
    std::string_view g[Finder::kGroups + 1];
    std::size_t from = 0;
    while (finder.find(from, g)) {
        visit(static_cast<const std::string_view*>(g));
        from = static_cast<std::size_t>(g[0].data() + g[0].size() - text.data());
    }
}

}  // namespace wirebrief

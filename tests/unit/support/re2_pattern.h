#pragma once
// Regular expressions for the netlist readers: RE2 syntax, leftmost-first matching, time linear
// in the text. Patterns run in Latin-1 mode over the raw bytes, so a byte that is not valid
// UTF-8 is one character that "." and negated classes match, and values keep such bytes. With
// patterns whose literal characters are all ASCII this gives the same spans as matching the
// text as UTF-8 with that rule.

#include <memory>
#include <string_view>

namespace re2 {
class RE2;
}

namespace wirebrief {

class Pattern {
public:
    explicit Pattern(std::string_view pattern);
    ~Pattern();
    Pattern(const Pattern&) = delete;
    Pattern& operator=(const Pattern&) = delete;

    // The leftmost-first match in text[from, text.size()) with its groups: groups[0] is the whole
    // match, groups[i] group i. `count` is the number of entries of `groups` (groups + 1).
    // "^" and "$" refer to the ends of `text`.
    bool find(std::string_view text, std::size_t from, std::string_view* groups, int count) const;

    // Calls visit(groups) for each successive non-overlapping match, left to right.
    template <int Count, class Visit>
    void forEach(std::string_view text, Visit&& visit) const {
        std::string_view groups[Count];
        std::size_t from = 0;
        while (from <= text.size() && find(text, from, groups, Count)) {
            visit(groups);
            std::size_t end = static_cast<std::size_t>(groups[0].data() + groups[0].size() - text.data());
            from = groups[0].empty() ? end + 1 : end;
        }
    }

private:
    std::unique_ptr<re2::RE2> re_;
};

}  // namespace wirebrief

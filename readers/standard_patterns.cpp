#include "readers/standard_patterns.h"

namespace wirebrief {

// PART \s+ designator \s* { body }: every step is forced (the classes of neighbouring steps are
// disjoint), so each "PART" has at most one match and a failed one moves on to the next "PART".
bool PartBlockFinder::find(std::size_t from, std::string_view* g) {
    const std::string_view t = text_;
    for (std::size_t p = t.find("PART", from); p != std::string_view::npos; p = t.find("PART", p + 1)) {
        std::size_t nameStart = spaces_.end(t, p + 4);
        if (nameStart == p + 4) continue;
        std::size_t nameEnd = designator_.end(t, nameStart);
        if (nameEnd == nameStart) continue;
        std::size_t brace = spaces_.end(t, nameEnd);
        if (brace >= t.size() || t[brace] != '{') continue;
        const std::size_t close = closes_.at(t, brace + 1);
        if (close == std::string_view::npos) return false;  // no later block can close either
        g[0] = span(t, p, close + 1);
        g[1] = span(t, nameStart, nameEnd);
        g[2] = span(t, brace + 1, close);
        return true;
    }
    return false;
}

// "name" [\t\f ]+ value: when the blanks reach the end of the line, the value is the last blank
// (the blank run gives one back), which needs at least two blanks.
bool AttributeFinder::find(std::size_t from, std::string_view* g) {
    const std::string_view t = text_;
    std::size_t p = t.find('"', from);
    while (p != std::string_view::npos) {
        std::size_t q = t.find('"', p + 1);
        if (q == std::string_view::npos) return false;
        if (q > p + 1) {
            const std::size_t valueStart = kBlank.runEnd(t, q + 1);
            const std::size_t blanks = valueStart - (q + 1);
            const bool onLine = valueStart < t.size() && !kLineBreak(t[valueStart]);
            if (blanks > 0 && (onLine || blanks >= 2)) {
                const std::size_t valueEnd = onLine ? lineEnd(t, valueStart) : valueStart;
                g[0] = span(t, p, valueEnd);
                g[1] = span(t, p + 1, q);
                g[2] = span(t, onLine ? valueStart : valueStart - 1, valueEnd);
                return true;
            }
        }
        p = q;  // the closing quote may open the next match
    }
    return false;
}

// *SIGNAL* \s+ name: the white space may span lines. When it runs to the end of the text, the
// name is the last character that is not a line break (the white space gives it back).
bool SignalHeaderFinder::find(std::size_t from, std::string_view* g) {
    const std::string_view t = text_;
    for (std::size_t p = t.find("*SIGNAL*", from); p != std::string_view::npos; p = t.find("*SIGNAL*", p + 1)) {
        std::size_t afterMarker = p + 8;
        std::size_t nameStart = spaces_.end(t, afterMarker);
        if (nameStart == afterMarker) continue;
        if (nameStart < t.size()) {
            std::size_t nameEnd = lineEnd(t, nameStart);
            g[0] = span(t, p, nameEnd);
            g[1] = span(t, nameStart, nameEnd);
            return true;
        }
        for (std::size_t j = t.size(); j-- > afterMarker + 1;) {
            if (!kLineBreak(t[j])) {
                g[0] = span(t, p, j + 1);
                g[1] = span(t, j, j + 1);
                return true;
            }
        }
        return false;  // only white space follows: no later header either
    }
    return false;
}

// designator . pin: a run of designator characters must end in "." followed by a pin character;
// otherwise no start inside the run can match, and the search goes on after it.
bool PinTokenFinder::find(std::size_t from, std::string_view* g) {
    const std::string_view t = text_;
    const std::size_t size = t.size();
    std::size_t pos = from;
    while (pos < size) {
        while (pos < size && !kDesignator(t[pos])) ++pos;
        if (pos >= size) return false;
        std::size_t refEnd = kDesignator.runEnd(t, pos);
        if (refEnd + 1 < size && t[refEnd] == '.' && kUpperDigit(t[refEnd + 1])) {
            std::size_t pinEnd = kUpperDigit.runEnd(t, refEnd + 1);
            g[0] = span(t, pos, pinEnd);
            g[1] = span(t, pos, refEnd);
            g[2] = span(t, refEnd + 1, pinEnd);
            return true;
        }
        pos = refEnd + 1;
    }
    return false;
}

}  // namespace wirebrief

#include "readers/pro_patterns.h"

#include "readers/byte_classes.h"

namespace wirebrief {
namespace {

// BEGIN \r?\n body \r?\nEND, the body as short as possible. The begin marker must end its line;
// the body ends at the first later line feed followed by the end marker, less a carriage return
// that stands right before that line feed inside the body.
bool findSection(std::string_view t, std::string_view begin, std::string_view endLine, std::string_view* g) {
    for (std::size_t p = t.find(begin); p != std::string_view::npos; p = t.find(begin, p + 1)) {
        std::size_t i = p + begin.size();
        std::size_t bodyStart;
        if (i + 1 < t.size() && t[i] == '\r' && t[i + 1] == '\n') {
            bodyStart = i + 2;
        } else if (i < t.size() && t[i] == '\n') {
            bodyStart = i + 1;
        } else {
            continue;
        }
        std::size_t n = t.find(endLine, bodyStart);  // endLine is "\n" + the end marker
        if (n == std::string_view::npos) return false;  // a later begin marker finds none either
        std::size_t bodyEnd = (n > bodyStart && t[n - 1] == '\r') ? n - 1 : n;
        g[0] = span(t, p, n + endLine.size());
        g[1] = span(t, bodyStart, bodyEnd);
        return true;
    }
    return false;
}

// The head before line[split] (split < line.size()), then the inner text up to `last`, which ends
// the line; "." stops at a line feed.
inline bool matchSplitLine(std::string_view line, std::size_t split, char last, std::string_view* g) {
    if (line.size() < split + 2 || line.back() != last) return false;
    std::string_view inner = span(line, split + 1, line.size() - 1);
    if (inner.find('\n') != std::string_view::npos) return false;
    g[0] = line;
    g[1] = span(line, 0, split);
    g[2] = inner;
    return true;
}

}  // namespace

bool findPinSection(std::string_view text, std::string_view* g) {
    return findSection(text, "BEGIN_COMPPINS", "\nEND_COMPPINS", g);
}

bool findNetSection(std::string_view text, std::string_view* g) {
    return findSection(text, "BEGIN_NETS", "\nEND_NETS", g);
}

// designator ( inner ) to the end of the line.
bool matchComponentLine(std::string_view line, std::string_view* g) {
    std::size_t open = kUpperDigit.runEnd(line, 0);
    return open > 0 && open < line.size() && line[open] == '(' && matchSplitLine(line, open, ')', g);
}

// name : entries ; to the end of the line. The name runs to the first colon.
bool matchNetLine(std::string_view line, std::string_view* g) {
    std::size_t colon = line.find(':');
    return colon > 0 && colon != std::string_view::npos && matchSplitLine(line, colon, ';', g);
}

// designator ( pin :
bool matchEntry(std::string_view entry, std::string_view* g) {
    std::size_t open = kUpperDigit.runEnd(entry, 0);
    if (open == 0 || open >= entry.size() || entry[open] != '(') return false;
    std::size_t colon = kUpperDigit.runEnd(entry, open + 1);
    if (colon == open + 1 || colon >= entry.size() || entry[colon] != ':') return false;
    g[0] = span(entry, 0, colon + 1);
    g[1] = span(entry, 0, open);
    g[2] = span(entry, open + 1, colon);
    return true;
}

bool PinGroupFinder::find(std::size_t from, std::string_view* g) {
    const std::string_view t = text_;
    for (std::size_t p = t.find('(', from); p != std::string_view::npos; p = t.find('(', p + 1)) {
        std::size_t close = t.find(')', p + 1);
        if (close == std::string_view::npos) return false;
        if (close == p + 1) continue;  // "()" holds nothing
        g[0] = span(t, p, close + 1);
        g[1] = span(t, p + 1, close);
        return true;
    }
    return false;
}

}  // namespace wirebrief

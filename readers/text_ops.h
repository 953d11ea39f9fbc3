#pragma once
// Text operations shared by the readers.

#include <string>
#include <string_view>

namespace wirebrief {

// Removes every White_Space character from both ends. Invalid UTF-8 bytes are never removed.
std::string_view trimText(std::string_view text);

// Replaces each character by its simple lower-case mapping; invalid UTF-8 bytes stay as they are.
std::string lowerCase(std::string_view text);

// How many times the byte occurs in the text (eight bytes at a time).
std::size_t countByte(std::string_view text, char byte);
// The same up to `most`, one call of memchr an occurrence: faster where the byte is rare (a few in
// a hundred) than a look at every byte.
std::size_t countRareByte(std::string_view text, char byte, std::size_t most);

// True when the text, trimmed and lower-cased, is "true" (the rule of every "depop" value).
bool isTrueText(std::string_view text);

// All pieces between separators, empty ones included (an empty text gives one empty piece), one
// call of visit(piece) each.
template <class Visit>
void forEachPiece(std::string_view text, char separator, Visit&& visit) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            visit(text.substr(start));
            return;
        }
        visit(text.substr(start, at - start));
        start = at + 1;
    }
}

}  // namespace wirebrief

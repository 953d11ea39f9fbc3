#pragma once
// One scalar of the document: the style its text is written in, and its bytes in that style.
// Keys, values and list items follow the same rules. Which texts have a meaning of their own
// (and so are double-quoted) is scalar_meaning.h's to say.

#include <cstddef>
#include <string_view>

namespace wirebrief {

enum class ScalarStyle : unsigned char {
    Plain,
    SingleQuoted,
    DoubleQuoted,
    Literal,       // "|" block: the text contains a line feed
    BinaryInline,  // not UTF-8: "!!binary" and the base64 encoding on the same line
    BinaryBlock,   // not UTF-8, encoding of 70 characters or more: "!!binary |", lines of 70
};

// Encodings at least this long are written as a block.
inline constexpr std::size_t kBinaryBlockFrom = 70;
// Keys longer than this (in bytes) take the explicit "? " form.
inline constexpr std::size_t kLongKey = 128;

// The style of a text: binary when it is not UTF-8; double-quoted when it holds U+2028 or U+2029
// (written as the escapes \L and \P), whatever it would be otherwise; a literal block when it
// holds a line feed (double-quoted when a block cannot hold it); double-quoted when it has a
// meaning of its own; plain unless its characters rule that out, then single-quoted, or
// double-quoted when they need escapes.
ScalarStyle chooseScalarStyle(std::string_view text);

// Whether `head`, "-" and `tail` joined make a plain scalar, decided without joining them: both
// hold only printable ASCII other than the space, ":" and "#", and the first byte of `head` can
// begin no meaning, indicator or quote. Most list items of the document ("U1-5", "R12-2") are of
// that kind. False says nothing: the joined text then takes chooseScalarStyle.
bool isPlainJoin(std::string_view head, std::string_view tail);

constexpr bool isBlockStyle(ScalarStyle style) {
    return style == ScalarStyle::Literal || style == ScalarStyle::BinaryBlock;
}

// Whether the text as a mapping key needs the explicit "? " form: a block, a key longer than
// kLongKey bytes ("!!binary" and the encoding for a binary key), or a key with a line break
// character (LF, CR, U+0085, U+2028, U+2029).
bool needsExplicitKey(std::string_view text, ScalarStyle style);

// Writes the scalar in the given style (which must be chooseScalarStyle(text)) at `out`, which
// must have room for scalarRoom(text, parentColumn, step) bytes, and returns where it ends.
//
// `parentColumn` is the column of the key, "?" or "-" the scalar belongs to, and `step` the
// indentation of its block relative to that column: 4 under a key or "?", 2 under "-". The lines
// of a block stand at parentColumn + step, and a literal header that needs an indentation
// indicator gives `step`.
//
// A block style ends its own last line. The other styles write no line end.
std::size_t scalarRoom(std::string_view text, unsigned parentColumn, unsigned step);
char* writeScalar(char* out, std::string_view text, ScalarStyle style, unsigned parentColumn, unsigned step);

}  // namespace wirebrief

#include "schematic/key_order.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

#include <utf8proc.h>

#include "base/utf8.h"

namespace wirebrief {
namespace {

bool isLetter(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
        case UTF8PROC_CATEGORY_LU:
        case UTF8PROC_CATEGORY_LL:
        case UTF8PROC_CATEGORY_LT:
        case UTF8PROC_CATEGORY_LM:
        case UTF8PROC_CATEGORY_LO:
            return true;
        default:
            return false;
    }
}

bool isDigit(char32_t c) {
    if (c < 0x80) return c >= '0' && c <= '9';
    return utf8proc_category(static_cast<utf8proc_int32_t>(c)) == UTF8PROC_CATEGORY_ND;
}

// An unsigned integer of any size, enough for value = value * 10 + digit on digit runs of any
// length. Digits outside ASCII have values up to about 2^17 (code point minus 48).
class RunValue {
public:
    explicit RunValue(uint32_t start) : limbs_{start} {}
    void push(uint32_t digit) {
        uint64_t carry = digit;
        for (uint32_t& limb : limbs_) {
            uint64_t v = static_cast<uint64_t>(limb) * 10 + carry;
            limb = static_cast<uint32_t>(v);
            carry = v >> 32;
        }
        if (carry) limbs_.push_back(static_cast<uint32_t>(carry));
    }
    friend int compare(const RunValue& a, const RunValue& b) {
        auto size = [](const RunValue& v) {
            std::size_t n = v.limbs_.size();
            while (n > 1 && v.limbs_[n - 1] == 0) --n;
            return n;
        };
        std::size_t na = size(a), nb = size(b);
        if (na != nb) return na < nb ? -1 : 1;
        for (std::size_t i = na; i-- > 0;) {
            if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
        }
        return 0;
    }

private:
    std::vector<uint32_t> limbs_;  // little-endian, base 2^32
};

// Reads the digit run at text[pos] into `value`; returns the run length.
std::size_t readRun(std::string_view text, std::size_t pos, RunValue& value) {
    std::size_t length = 0;
    while (pos < text.size()) {
        const DecodedChar c = decodeUtf8(text, pos);
        if (!isDigit(c.code)) break;
        value.push(static_cast<uint32_t>(c.code) - 48);
        ++length;
        pos += c.length;
    }
    return length;
}

// Fast path for ASCII digit runs short enough for 64 bits: value plus run length.
bool readShortAsciiRun(std::string_view text, std::size_t pos, uint64_t start, uint64_t& value,
                       std::size_t& length) {
    value = start;
    length = 0;
    while (pos + length < text.size()) {
        unsigned char b = static_cast<unsigned char>(text[pos + length]);
        if (b >= 0x80) return false;  // maybe a digit outside ASCII
        if (b < '0' || b > '9') break;
        if (length == 18) return false;
        value = value * 10 + (b - '0');
        ++length;
    }
    return true;
}

// The answer at the first position where the keys differ: x at a[posA], y at b[posB].
// `lastWasDigit`: the last equal character was a digit; `nonZeroBefore`: the digits directly
// before this position include one that is not "0".
int compareAtDifference(std::string_view a, std::size_t posA, char32_t x, std::string_view b, std::size_t posB,
                        char32_t y, bool lastWasDigit, bool nonZeroBefore) {
    const bool letterX = isLetter(x), letterY = isLetter(y);
    if (letterX && letterY) return x < y ? -1 : 1;
    if (letterX != letterY) {
        // After a digit the letter comes first; otherwise the non-letter does.
        const bool aFirst = lastWasDigit ? letterX : letterY;
        return aFirst ? -1 : 1;
    }
    const uint32_t start = ((x == '0' || y == '0') && nonZeroBefore) ? 1 : 0;
    int byValue;
    std::size_t lenA, lenB;
    uint64_t va, vb;
    if (readShortAsciiRun(a, posA, start, va, lenA) && readShortAsciiRun(b, posB, start, vb, lenB)) {
        byValue = va == vb ? 0 : (va < vb ? -1 : 1);
    } else {
        RunValue ra(start), rb(start);
        lenA = readRun(a, posA, ra);
        lenB = readRun(b, posB, rb);
        byValue = compare(ra, rb);
    }
    if (byValue != 0) return byValue;
    if (lenA != lenB) return lenA < lenB ? -1 : 1;
    return x < y ? -1 : 1;
}

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Keys that share a byte prefix and differ in an ASCII byte (or where one ends) need no decoding
// of the prefix: no UTF-8 sequence can run into an ASCII byte, so the prefix is the same
// characters in both keys. Only the digits directly before the difference matter, and they are
// read backwards. No answer when the bytes around the difference are not ASCII: the full walk
// decides those.
std::optional<int> compareAsciiDifference(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Eight bytes at a time: the lowest set bit of the difference marks the first byte.
        while (i + 8 <= common) {
            uint64_t x, y;
            std::memcpy(&x, a.data() + i, 8);
            std::memcpy(&y, b.data() + i, 8);
            if (x != y) {
                i += static_cast<std::size_t>(__builtin_ctzll(x ^ y)) / 8;
                break;
            }
            i += 8;
        }
    }
    while (i < common && a[i] == b[i]) ++i;
    auto asciiOrEnd = [i](std::string_view t) { return i >= t.size() || static_cast<unsigned char>(t[i]) < 0x80; };
    if (!asciiOrEnd(a) || !asciiOrEnd(b)) return std::nullopt;
    if (i == a.size() && i == b.size()) return 0;
    std::size_t runStart = i;
    while (runStart > 0 && isAsciiDigit(a[runStart - 1])) --runStart;
    // A byte above ASCII right before the digits (or before the position) may be a digit too.
    if (runStart > 0 && static_cast<unsigned char>(a[runStart - 1]) >= 0x80) return std::nullopt;
    if (i == a.size()) return -1;
    if (i == b.size()) return 1;
    bool nonZeroBefore = false;
    for (std::size_t k = runStart; k < i; ++k) nonZeroBefore |= a[k] != '0';
    return compareAtDifference(a, i, static_cast<unsigned char>(a[i]), b, i, static_cast<unsigned char>(b[i]),
                               runStart < i, nonZeroBefore);
}

}  // namespace

int compareKeyOrder(std::string_view a, std::string_view b) {
    if (const std::optional<int> shortcut = compareAsciiDifference(a, b)) return *shortcut;
    std::size_t posA = 0, posB = 0;
    bool lastWasDigit = false;
    // Whether the digits directly before the position (in the equal part) include one that is
    // not "0".
    bool nonZeroBefore = false;
    while (posA < a.size() && posB < b.size()) {
        const DecodedChar x = decodeUtf8(a, posA);
        const DecodedChar y = decodeUtf8(b, posB);
        if (x.code != y.code) {
            return compareAtDifference(a, posA, x.code, b, posB, y.code, lastWasDigit, nonZeroBefore);
        }
        if (isDigit(x.code)) {
            if (!lastWasDigit) nonZeroBefore = false;
            if (x.code != '0') nonZeroBefore = true;
            lastWasDigit = true;
        } else {
            lastWasDigit = false;
            nonZeroBefore = false;
        }
        posA += x.length;
        posB += y.length;
    }
    if (posA >= a.size() && posB >= b.size()) return 0;
    return posA >= a.size() ? -1 : 1;
}

bool keyOrderLess(std::string_view a, std::string_view b) {
    int c = compareKeyOrder(a, b);
    if (c != 0) return c < 0;
    return a < b;
}

}  // namespace wirebrief

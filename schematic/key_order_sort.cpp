// The sort paths of the key order. Sorting with the comparator (compareKeyOrder) decodes UTF-8
// and reads digit runs on every comparison; most keys are short ASCII, for which two paths give
// the same order far more cheaply:
//
//   - sets of packed keys — at most eight ASCII characters other than digits, then at most 17
//     ASCII digits ("R12", "TP_3", "N$1207", "GND", "7"): most designators, a component's pins —
//     sort as records of two words that hold the whole key (key_order_sort.h says how), side by
//     side: no decoding and no look at the keys while sorting; a set of a thousand or more (a
//     board's designators) by a radix sort over the bytes in which they differ;
//   - other sets of ASCII keys (net names such as "ADC1_IN3" or "+3V3", pin names such as
//     "VCCO_33" beside "GND") sort by their sort forms, byte strings that compare bytewise as the
//     keys compare in key order, so that most comparisons end in the first sixteen bytes.
//
// Every other set takes the general path: bytewise first, then a merge sort by the comparator
// (schematic/safe_sort.h), whose result depends only on the set of keys.
//
// On the keys of a large board the two paths sort several times faster than the general path
// (bench/key_order_perftest.cpp measures them and checks that all give the same order;
// bench/NOTES.md keeps the figures).
//
// Kept equal to the general order by tests/unit/key_order_test.cpp (KeyOrderPackedKeys.*,
// KeyOrderAsciiSortForm.*, KeyOrder.SortsDocumentKeys) and by fuzz/key_order_fuzz.cpp, which
// sorts every input both ways.
#include "schematic/key_order_sort.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <utility>

#include "base/short_bytes.h"
#include "schematic/key_order.h"
#include "schematic/safe_sort.h"

namespace wirebrief {
namespace key_order_detail {

bool packKey(std::string_view text, PackedKey& key) {
    std::size_t i = 0;
    uint64_t head = 0;
    for (; i < text.size() && !(text[i] >= '0' && text[i] <= '9'); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (i == 8 || c == 0 || c >= 0x80) return false;
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        head = head << 8 | (letter ? c | 0x80u : c);
    }
    const std::size_t digits = text.size() - i;
    if (digits > 17) return false;
    uint64_t value = 0;
    for (std::size_t k = i; k < text.size(); ++k) {
        if (text[k] < '0' || text[k] > '9') return false;
        value = value * 10 + static_cast<uint64_t>(text[k] - '0');
    }
    if (i < 8) head = (head << 8 | (digits > 0 ? 0x80u : 0u)) << (8 * (7 - i));
    key.head = head;
    key.tail = digits == 0 ? 0 : uint64_t{1} << 63 | value << 5 | digits;
    return true;
}

// The sort form of an ASCII key. The key is read as tokens: runs of digits and single other
// characters. Where two keys first differ, the key order compares the tokens there, and which
// token comes first depends only on the token before (the same in both keys):
//   after a run of digits (no run can follow): letters, by code point, before other characters,
//     by code point;
//   elsewhere (also at the start): other characters, by code point, before runs of digits, by
//     value and then by length, before letters, by code point;
// and a key that ends comes before one that goes on. A character becomes one byte that ranks it
// in its context (kCharBytes); a run becomes a tag byte that ranks it between the other
// characters and the letters, then its content; the end of the key is a 0 byte below them all.
// Runs encode their value as the count of significant digits and those digits, then their
// length, so that runs of any length compare by exact value. A count below 255 is one byte, any
// other 0xFF and four bytes big-endian. "N$1207" takes 9 bytes and "ADC6_IN3" 13: most forms
// end within the sixteen that the sort compares as two words, and most comparisons of longer
// ones end there too.
namespace {

// The byte of each character other than a digit: [0] at the start and after a character, [1]
// after a run of digits. kRunTag, the byte of a run, stands between the other characters and
// the letters of [0]; no run follows a run.
constexpr uint8_t kRunTag = 0x43;
constexpr auto kCharBytes = [] {
    std::array<std::array<uint8_t, 128>, 2> bytes{};
    uint8_t other = 0x01, letter = kRunTag + 1;  // the 66 other characters, the run, the 52 letters
    uint8_t letterAfterRun = 0x01, otherAfterRun = 0x01 + 52;
    for (unsigned c = 0; c < 128; ++c) {
        if (c >= '0' && c <= '9') continue;
        const bool isLetter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        bytes[0][c] = isLetter ? letter++ : other++;
        bytes[1][c] = isLetter ? letterAfterRun++ : otherAfterRun++;
    }
    return bytes;
}();
static_assert(kCharBytes[0][0x7F] == kRunTag - 1 && kCharBytes[0]['A'] == kRunTag + 1 && kCharBytes[0]['z'] == 0x77);

}  // namespace

char* writeAsciiSortForm(std::string_view key, char* p) {
    // At most a byte a character, eleven more a run, and the end byte (asciiSortFormRoom).
    auto putCount = [&p](std::size_t n) {
        if (n < 0xFF) {
            *p++ = static_cast<char>(n);
            return;
        }
        *p++ = '\xFF';
        for (int shift = 24; shift >= 0; shift -= 8) *p++ = static_cast<char>((n >> shift) & 0xFF);
    };
    bool afterRun = false;
    std::size_t i = 0;
    while (i < key.size()) {
        const char c = key[i];
        if (c >= '0' && c <= '9') {
            std::size_t end = i;
            while (end < key.size() && key[end] >= '0' && key[end] <= '9') ++end;
            std::size_t significant = i;
            while (significant < end && key[significant] == '0') ++significant;
            *p++ = static_cast<char>(kRunTag);
            putCount(end - significant);
            std::memcpy(p, key.data() + significant, end - significant);
            p += end - significant;
            putCount(end - i);
            afterRun = true;
            i = end;
            continue;
        }
        *p++ = static_cast<char>(kCharBytes[afterRun][static_cast<unsigned char>(c) & 0x7F]);
        afterRun = false;
        ++i;
    }
    *p++ = '\0';
    return p;
}

namespace {

// The first eight bytes of a text as a big-endian number (zeros past its end).
uint64_t headOf(std::string_view text) {
    const uint64_t word = firstEightBytes(text);
    return std::endian::native == std::endian::little ? __builtin_bswap64(word) : word;
}

bool isAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// Any keys: bytewise first, a total order, so that the merge sort by the comparator starts from
// an order that depends only on the set of keys.
void sortAnyKeys(std::span<const std::string_view> keys, std::vector<uint32_t>& order) {
    std::sort(order.begin(), order.end(), [&](uint32_t x, uint32_t y) { return keys[x] < keys[y]; });
    safeSort(order, [&](uint32_t x, uint32_t y) { return keyOrderLess(keys[x], keys[y]); });
}

}  // namespace

}  // namespace key_order_detail

void KeyOrderSorter::sort(std::span<const std::string_view> keys, std::vector<uint32_t>& order) {
    order.resize(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) order[i] = static_cast<uint32_t>(i);
    if (keys.size() < 2 || sortPackedKeys(keys, order)) return;
    // ASCII keys, of which some are not packed: all of them by their sort forms.
    if (std::all_of(keys.begin(), keys.end(), key_order_detail::isAscii)) {
        sortAsciiKeys(keys, order);
    } else {
        key_order_detail::sortAnyKeys(keys, order);
    }
}

// Packed keys: one sort of the records themselves, side by side, by two words.
bool KeyOrderSorter::sortPackedKeys(std::span<const std::string_view> keys, std::vector<uint32_t>& order) {
    packed_.resize(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (!key_order_detail::packKey(keys[i], packed_[i])) return false;
        packed_[i].position = static_cast<uint32_t>(i);
    }
    if (keys.size() < kRadixFrom) {
        std::sort(packed_.begin(), packed_.end(), [](const key_order_detail::PackedKey& x, const key_order_detail::PackedKey& y) {
            return x.head != y.head ? x.head < y.head : x.tail < y.tail;
        });
    } else {
        radixSortPacked();
    }
    for (std::size_t i = 0; i < keys.size(); ++i) order[i] = packed_[i].position;
    return true;
}

// Large sets of packed keys by (head, tail): a radix sort, least significant byte first, that
// passes over the bytes in which the keys differ and no other (designators differ in about seven
// of the sixteen: their letters and their numbers' low bytes). Every pass is stable, so keys of
// the same text keep the order given. KeyOrderPackedKeys.SortsLikeTheGeneralPath holds it to the
// comparator.
void KeyOrderSorter::radixSortPacked() {
    using key_order_detail::PackedKey;
    const std::size_t n = packed_.size();
    // The bytes of the sixteen, tail's first, in which some key differs from the first one.
    uint64_t headDiffers = 0, tailDiffers = 0;
    for (const PackedKey& k : packed_) {
        headDiffers |= k.head ^ packed_[0].head;
        tailDiffers |= k.tail ^ packed_[0].tail;
    }
    auto byteOf = [](const PackedKey& k, unsigned b) { return static_cast<unsigned>((b < 8 ? k.tail >> (8 * b) : k.head >> (8 * (b - 8))) & 0xFF); };
    std::vector<unsigned> passes;
    for (unsigned b = 0; b < 16; ++b) {
        if (((b < 8 ? tailDiffers >> (8 * b) : headDiffers >> (8 * (b - 8))) & 0xFF) != 0) passes.push_back(b);
    }
    std::vector<std::array<uint32_t, 256>> counts(passes.size());
    for (const PackedKey& k : packed_) {
        for (std::size_t p = 0; p < passes.size(); ++p) ++counts[p][byteOf(k, passes[p])];
    }
    spare_.resize(n);
    for (std::size_t p = 0; p < passes.size(); ++p) {
        uint32_t at = 0;
        for (uint32_t& count : counts[p]) at += std::exchange(count, at);
        for (const PackedKey& k : packed_) spare_[counts[p][byteOf(k, passes[p])]++] = k;
        packed_.swap(spare_);
    }
}

// ASCII keys (those at the positions in `order`): sorted once by their sort forms, which compare
// bytewise as the keys do in key order (a strict total order on them).
void KeyOrderSorter::sortAsciiKeys(std::span<const std::string_view> keys, std::vector<uint32_t>& order) {
    using key_order_detail::headOf;
    // Room for the longest forms the keys can have, made once: the forms are written into it
    // one after another through a pointer.
    std::size_t room = 0;
    for (uint32_t at : order) room += key_order_detail::asciiSortFormRoom(keys[at].size());
    forms_.resize(room);
    sortedForms_.resize(order.size());
    char* const begin = forms_.data();
    char* end = begin;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::string_view form(end, key_order_detail::writeAsciiSortForm(keys[order[i]], end));
        end += form.size();
        sortedForms_[i] = Form{headOf(form), form.size() > 8 ? headOf(form.substr(8)) : 0,
                               static_cast<uint32_t>(form.data() - begin), static_cast<uint32_t>(form.size()), order[i]};
    }
    const std::string_view all(begin, static_cast<std::size_t>(end - begin));
    std::sort(sortedForms_.begin(), sortedForms_.end(), [&](const Form& x, const Form& y) {
        if (x.head != y.head) return x.head < y.head;
        if (x.next != y.next) return x.next < y.next;
        if (x.length <= 16 || y.length <= 16) return x.length < y.length;
        const std::size_t common = std::min(x.length, y.length) - 16;
        const int c = std::memcmp(all.data() + x.at + 16, all.data() + y.at + 16, common);
        return c != 0 ? c < 0 : x.length < y.length;
    });
    for (std::size_t i = 0; i < sortedForms_.size(); ++i) order[i] = sortedForms_[i].position;
}

std::vector<uint32_t> keyOrderPermutation(std::span<const std::string_view> keys) {
    std::vector<uint32_t> order;
    KeyOrderSorter().sort(keys, order);
    return order;
}

}  // namespace wirebrief

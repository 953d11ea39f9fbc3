#include "base/text_index.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "base/process_random.h"
#include "base/short_bytes.h"

namespace wirebrief {
namespace {

uint64_t load64(const char* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

uint64_t load32(const char* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The 128-bit product folded to 64 bits: each input bit reaches every output bit.
uint64_t mix(uint64_t a, uint64_t b) {
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
}

constexpr uint64_t kOdd1 = 0xa0761d6478bd642fULL;
constexpr uint64_t kOdd2 = 0xe7037ed1a0b428dbULL;
constexpr uint64_t kOdd3 = 0x8ebc6af09c88c6e3ULL;

// From the random bits that the system hands the process.
const uint64_t kProcessSeed = processRandomBits() ^ kOdd3;

// Equal texts, with short ones compared a word at a time rather than through memcmp.
bool sameText(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    if (n >= 8 && n <= 16) return load64(a.data()) == load64(b.data()) && load64(a.data() + n - 8) == load64(b.data() + n - 8);
    if (n >= 4 && n < 8) return load32(a.data()) == load32(b.data()) && load32(a.data() + n - 4) == load32(b.data() + n - 4);
    return a == b;
}

}  // namespace

// The hash, inline where the index looks texts up; hashText() for everyone else.
static inline uint64_t hashOf(std::string_view text) {
    const char* p = text.data();
    std::size_t n = text.size();
    uint64_t seed = kProcessSeed ^ n;
    uint64_t a = 0, b = 0;
    if (n <= 16) {
        if (n >= 8) {
            a = load64(p);
            b = load64(p + n - 8);
        } else if (n >= 4) {
            a = load32(p);
            b = load32(p + n - 4);
        } else if (n > 0) {
            a = (static_cast<uint64_t>(static_cast<unsigned char>(p[0])) << 16) |
                (static_cast<uint64_t>(static_cast<unsigned char>(p[n >> 1])) << 8) |
                static_cast<unsigned char>(p[n - 1]);
        }
    } else {
        while (n > 16) {
            seed = mix(load64(p) ^ kOdd1, load64(p + 8) ^ seed);
            p += 16;
            n -= 16;
        }
        a = load64(p + n - 16);
        b = load64(p + n - 8);
    }
    return mix(kOdd2 ^ text.size(), mix(a ^ kOdd1, b ^ seed));
}

uint64_t hashText(std::string_view text) { return hashOf(text); }

void TextIndex::reserve(std::size_t count) {
    texts_.reserve(count);
    const std::size_t capacity = std::bit_ceil(std::max<std::size_t>(16, count * 2));
    if (capacity > slots_.size()) rehash(capacity);
}

inline TextIndex::Slot TextIndex::slotFor(std::string_view text, uint64_t hash, uint32_t id) {
    Slot slot;
    slot.head = firstEightBytes(text);
    slot.id = id + 1;
    slot.length = static_cast<uint16_t>(std::min<std::size_t>(text.size(), 0xFFFF));
    slot.tag = static_cast<uint16_t>(hash >> 48);
    return slot;
}

// The slot holds the text: texts of up to eight bytes are decided by the slot alone.
inline bool TextIndex::holds(const Slot& slot, const Slot& wanted, std::string_view text) const {
    if (slot.tag != wanted.tag || slot.length != wanted.length || slot.head != wanted.head) return false;
    return text.size() <= 8 || sameText(texts_[slot.id - 1], text);
}

void TextIndex::rehash(std::size_t capacity) {
    if (capacity > (std::size_t{1} << 40)) throw std::bad_alloc();
    slots_.assign(capacity, Slot{});
    const std::size_t mask = capacity - 1;
    for (uint32_t id = 0; id < texts_.size(); ++id) {
        const uint64_t hash = hashOf(texts_[id]);
        std::size_t slot = hash & mask;
        while (slots_[slot].id != 0) slot = (slot + 1) & mask;
        slots_[slot] = slotFor(texts_[id], hash, id);
    }
}

TextIndex::Interned TextIndex::intern(std::string_view text) {
    if ((texts_.size() + 1) * 2 > slots_.size()) rehash(std::max<std::size_t>(16, slots_.size() * 2));
    const uint64_t hash = hashOf(text);
    const Slot wanted = slotFor(text, hash, 0);
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = hash & mask;
    for (; slots_[slot].id != 0; slot = (slot + 1) & mask) {
        if (holds(slots_[slot], wanted, text)) return {slots_[slot].id - 1, false};
    }
    if (texts_.size() >= kNone - 1) throw std::bad_alloc();
    const auto id = static_cast<uint32_t>(texts_.size());
    texts_.push_back(text);
    slots_[slot] = slotFor(text, hash, id);
    return {id, true};
}

// A large index misses the cache at nearly every look-up, and the work between look-ups is short:
// asking for a slot ahead of time lets the miss overlap that work. TextIndex.PrefetchChangesNothing
// holds it to that.
void TextIndex::prefetch(std::string_view text) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[hashOf(text) & (slots_.size() - 1)]);
}

uint32_t TextIndex::find(std::string_view text) const {
    if (slots_.empty()) return kNone;
    const uint64_t hash = hashOf(text);
    const Slot wanted = slotFor(text, hash, 0);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask; slots_[slot].id != 0; slot = (slot + 1) & mask) {
        if (holds(slots_[slot], wanted, text)) return slots_[slot].id - 1;
    }
    return kNone;
}

}  // namespace wirebrief

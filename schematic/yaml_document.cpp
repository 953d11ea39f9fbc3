#include "schematic/yaml_document.h"

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "schematic/key_order.h"
#include "base/large_buffer.h"
#include "schematic/yaml_scalar.h"

namespace wirebrief {
namespace {

// Columns of the document (top-level keys stand in column 0): reference designators and net
// names, component fields and the "-" of list items, pin keys.
constexpr unsigned kEntryColumn = 4;
constexpr unsigned kFieldColumn = 8;
constexpr unsigned kPinColumn = 12;
constexpr unsigned kKeyStep = 4;   // block indentation under a key or "?"
constexpr unsigned kItemStep = 2;  // block indentation under "-"

using PinEntry = std::pair<std::string_view, std::string_view>;
using ComponentEntry = std::pair<std::string_view, Component>;
using NetEntry = NetTable::value_type;

constexpr std::size_t kPrefetchAhead = 4;

// The size of the "components" part, for reserving the buffer: the texts as they would stand
// plain, plus indentation, field names and room for the quotes of short numbers. A text that
// needs escapes may take more; the buffer then grows.
std::size_t estimateComponentsSize(const std::vector<ComponentEntry>& components) {
    auto field = [](std::size_t nameAndColon, std::string_view value) {
        return value.empty() ? 0 : kFieldColumn + nameAndColon + 1 + value.size() + 3;
    };
    std::size_t size = 0;
    for (const auto& [ref, component] : components) {
        size += kEntryColumn + ref.size() + 2;
        size += field(5, component.Desc) + field(3, component.ID) + field(12, component.IntID);
        if (component.Depop) size += kFieldColumn + 12;
        size += kFieldColumn + 9;
        for (const auto& [key, net] : component.Pins) size += kPinColumn + key.size() + net.size() + 5;
    }
    return size;
}

// The value of a pin line is a net name, repeated on every pin of its net: each distinct value
// is laid out once (scalar and line feed) and copied afterwards. The cache is direct-mapped on
// the text's address (the names are views into the net table, one address per net); a slot that
// two texts share is simply laid out again.
class PinValueCache {
public:
    explicit PinValueCache(std::size_t nets) {
        std::size_t slots = 4096;
        while (slots < 2 * nets && slots < (std::size_t{1} << 20)) slots *= 2;
        slots_.assign(slots, Slot{});
    }

    // The laid-out value, or an empty view when the text is not cached (block styles, or the
    // cache has grown past its bound).
    template <class Render>
    std::string_view get(std::string_view text, Render&& render) {
        const auto address = reinterpret_cast<std::uintptr_t>(text.data());
        Slot& slot = slots_[((address >> 3) * 0x9E3779B97F4A7C15ULL >> 40) & (slots_.size() - 1)];
        if (slot.data == text.data() && slot.size == text.size()) {
            return std::string_view(arena_).substr(slot.at, slot.length);
        }
        if (arena_.size() > kArenaBound || text.size() > kLongest) return {};
        const std::size_t at = arena_.size();
        if (!render(arena_) || arena_.size() - at > kLongest) {
            arena_.resize(at);
            return {};
        }
        slot = Slot{text.data(), static_cast<uint32_t>(at), static_cast<uint16_t>(text.size()),
                    static_cast<uint16_t>(arena_.size() - at)};
        return std::string_view(arena_).substr(at);
    }

private:
    static constexpr std::size_t kArenaBound = std::size_t{64} << 20;
    static constexpr std::size_t kLongest = 0xFFFF;  // longer texts and layouts are not cached
    struct Slot {  // 16 bytes: the table stays small next to the document
        const char* data = nullptr;
        uint32_t at = 0;
        uint16_t size = 0, length = 0;
    };
    std::vector<Slot> slots_;
    std::string arena_;
};

class DocumentWriter {
public:
    explicit DocumentWriter(std::string& out) : out_(out) {}

    // The nets are gathered first: the same pass over the table gives their share of the size
    // estimate, so the buffer is reserved once before anything is written.
    void write(const Schematic& schematic) {
        std::size_t size = 32 + estimateComponentsSize(schematic.Components);
        std::vector<const NetEntry*> nets;
        if (schematic.Nets != nullptr) {
            nets.reserve(schematic.Nets->size());
            for (const NetEntry& entry : *schematic.Nets) {
                nets.push_back(&entry);
                size += kEntryColumn + entry.first.size() + 6;
                for (const PinRef& ref : entry.second) size += kFieldColumn + 3 + ref.size();
            }
        }
        out_.reserve(out_.size() + size + size / 32);
        adviseLargeBuffer(out_.data(), out_.capacity());
        PinValueCache pinValues(schematic.Nets != nullptr ? schematic.Nets->size() : 0);
        pinValues_ = &pinValues;
        writeComponents(schematic.Components);
        pinValues_ = nullptr;
        if (schematic.Nets != nullptr && schematic.NetOrder.size() == schematic.Nets->size()) {
            writeNets(schematic.NetOrder, /*sorted=*/true);  // the builder sorted them already
        } else {
            writeNets(nets, /*sorted=*/false);
        }
    }

private:
    // Starts a line at `column`, unless the line is the ":" line of an explicit key whose
    // collection value begins on it: then the spaces after the ":" are already there.
    void startLine(unsigned column) {
        if (onColonLine_) {
            onColonLine_ = false;
            return;
        }
        out_.append(column, ' ');
    }

    // Writes a key and its ":". Short keys: `key:`. Long and multi-line ones: a "? key" line,
    // then a line that begins with ":" at the same column. Returns whether the form was explicit.
    bool writeKey(std::string_view key, unsigned column) {
        const ScalarStyle style = chooseScalarStyle(key);
        startLine(column);
        if (style == ScalarStyle::Plain && key.size() <= kLongKey) {
            out_.append(key);  // the common case
            out_.push_back(':');
            return false;
        }
        if (!needsExplicitKey(key, style)) {
            appendScalar(out_, key, style, column, kKeyStep);
            out_.push_back(':');
            return false;
        }
        out_ += "? ";
        appendScalar(out_, key, style, column, kKeyStep);
        if (!isBlockStyle(style)) out_.push_back('\n');
        out_.append(column, ' ');
        out_.push_back(':');
        return true;
    }

    // After a key's ":": a scalar value and the end of its line.
    void writeScalarValue(std::string_view text, unsigned keyColumn) {
        out_.push_back(' ');
        const ScalarStyle style = chooseScalarStyle(text);
        if (style == ScalarStyle::Plain) {
            out_.append(text);
            out_.push_back('\n');
            return;
        }
        appendScalar(out_, text, style, keyColumn, kKeyStep);
        if (!isBlockStyle(style)) out_.push_back('\n');
    }

    // After a key's ":": a non-empty collection begins on the next line or, for an explicit key,
    // on the ":" line itself, its first key or "-" where it would stand under a short key.
    void beginCollection(bool explicitKey) {
        if (explicitKey) {
            out_.append(kKeyStep - 1, ' ');
            onColonLine_ = true;
        } else {
            out_.push_back('\n');
        }
    }

    void writeField(std::string_view name, std::string_view value) {
        if (value.empty()) return;
        startLine(kFieldColumn);
        out_.append(name);
        out_.push_back(':');
        writeScalarValue(value, kFieldColumn);
    }

    void writeComponents(const std::vector<ComponentEntry>& components) {
        out_ += "components:";
        if (components.empty()) {
            out_ += " {}\n";
            return;
        }
        out_.push_back('\n');
        std::vector<const ComponentEntry*> sorted;
        sorted.reserve(components.size());
        for (const ComponentEntry& entry : components) sorted.push_back(&entry);
        sortInKeyOrder(sorted, [](const ComponentEntry* entry) { return entry->first; });
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            if (i + kPrefetchAhead < sorted.size()) __builtin_prefetch(sorted[i + kPrefetchAhead]->second.Pins.data());
            const ComponentEntry* entry = sorted[i];
            beginCollection(writeKey(entry->first, kEntryColumn));
            writeComponent(entry->second);
        }
    }

    void writeComponent(const Component& component) {
        writeField("desc", component.Desc);
        writeField("id", component.ID);
        if (component.Depop) {
            startLine(kFieldColumn);
            out_ += "depop: true\n";
        }
        writeField("internal_id", component.IntID);
        startLine(kFieldColumn);
        out_ += "pins:";
        if (component.Pins.empty()) {
            out_ += " {}\n";
            return;
        }
        out_.push_back('\n');
        pins_.assign(component.Pins.begin(), component.Pins.end());
        sortInKeyOrder(pins_, [](const PinEntry& pin) { return pin.first; });
        for (const PinEntry& pin : pins_) {
            // A scalar value follows the ":" after one space, whatever the key's form.
            writeKey(pin.first, kPinColumn);
            std::string_view value = pinValues_->get(pin.second, [&](std::string& into) {
                const ScalarStyle style = chooseScalarStyle(pin.second);
                if (isBlockStyle(style)) return false;
                into.push_back(' ');
                appendScalar(into, pin.second, style, kPinColumn, kKeyStep);
                into.push_back('\n');
                return true;
            });
            if (value.empty()) {
                writeScalarValue(pin.second, kPinColumn);
            } else {
                out_.append(value);
            }
        }
    }

    void writeNets(std::vector<const NetEntry*> sorted, bool alreadySorted) {
        out_ += "nets:";
        if (sorted.empty()) {
            out_ += " {}\n";
            return;
        }
        out_.push_back('\n');
        if (!alreadySorted) {
            sortInKeyOrder(sorted, [](const NetEntry* entry) { return std::string_view(entry->first); });
        }
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            // The entries lie scattered over the heap: fetch the ones a few steps ahead.
            if (i + kPrefetchAhead < sorted.size()) {
                const NetEntry* ahead = sorted[i + kPrefetchAhead];
                __builtin_prefetch(ahead);
                __builtin_prefetch(ahead->second.data());
            }
            const NetEntry* entry = sorted[i];
            const bool explicitKey = writeKey(entry->first, kEntryColumn);
            const std::vector<PinRef>& refs = entry->second;
            if (refs.empty()) {
                out_ += " []\n";
                continue;
            }
            beginCollection(explicitKey);
            for (const PinRef& ref : refs) writeItem(ref, kFieldColumn);
        }
    }

    void writeItem(std::string_view text, unsigned dashColumn) {
        startLine(dashColumn);
        out_ += "- ";
        const ScalarStyle style = chooseScalarStyle(text);
        appendScalar(out_, text, style, dashColumn, kItemStep);
        if (!isBlockStyle(style)) out_.push_back('\n');
    }

    std::string& out_;
    PinValueCache* pinValues_ = nullptr;
    bool onColonLine_ = false;
    std::vector<PinEntry> pins_;  // scratch, reused for every component
};

}  // namespace

std::string writeSchematicDocument(const Schematic& schematic) {
    std::string out;
    DocumentWriter(out).write(schematic);
    // Every line of the file ends with a line feed. Only a literal list item ending in U+2028 or
    // U+2029 under keep chomping, as the very last scalar, can leave the last line open.
    if (out.back() != '\n') out.push_back('\n');
    return out;
}

}  // namespace wirebrief

#include "schematic/yaml_document.h"

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <vector>

#include "base/arena.h"
#include "base/parallel.h"
#include "base/short_bytes.h"
#include "base/text_buffer.h"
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

// About how many lines one piece of the document holds. A thread whose piece is laid out waits
// for the piece before it to be passed on, so pieces are cut by their lines: cut by components
// and nets (2,048 and 4,096 of them), a piece of connectors or of power nets held four to seven
// times the lines of the others, and the other thread waited for it. (The writer, clocked in
// the process over runs in turn: L pads 34.2 -> 28.4 ms over 31, XL pads 166.2 -> 134.3 ms over
// 7.) SchematicDocument.PiecesJoinWithoutSeams holds the pieces to the whole.
constexpr std::size_t kLinesPerPiece = 32768;
// Components and nets stand in key order, their texts in the input in its order: the loops ask
// for the texts of the entry this many ahead, so that their misses of the cache overlap (the
// writer, clocked in the process over runs in turn: XL pads 139.1 -> 128.0 and 97.4 -> 84.9 ms
// in two rounds of 9 and 7 runs, XL pro 106.0 -> 76.1 ms over 7, L pads 28.3 -> 26.0 ms over
// 21; L pro the same within the noise, 16.5 -> 18.7 and 17.6 -> 16.1 ms).
constexpr std::size_t kAhead = 8;

// After a key's ":", a scalar value and the end of its line.
void appendValue(TextBuffer& out, std::string_view text, unsigned keyColumn) {
    const ScalarStyle style = chooseScalarStyle(text);
    if (style == ScalarStyle::Plain) {
        char* o = out.room(text.size() + 2);
        *o++ = ' ';
        o = copyBytes(o, text.data(), text.size());
        *o++ = '\n';
        out.commit(o);
        return;
    }
    char* o = out.room(scalarRoom(text, keyColumn, kKeyStep) + 2);
    *o++ = ' ';
    o = writeScalar(o, text, style, keyColumn, kKeyStep);
    if (!isBlockStyle(style)) *o++ = '\n';
    out.commit(o);
}

// The value of a pin line is a net name, the same on every pin of its net and always at the same
// column: each net's is laid out once, before the pieces. A value of up to 15 bytes (" GND\n",
// nearly every one) stands in a slot of 16 bytes of its own, which a pin line reads in one load
// where a view led to a text elsewhere, a second miss of the cache; a longer one stays in an
// arena of its slice, and its slot says where. Pin lines look their nets up in no order: at XL
// those two misses were most of the writer's time; with slots, and each component's values
// loaded first so that their misses overlap, the writer's share of an XL pads run 24 -> 10 %
// of the samples (perf), the run 722 -> 660 ms (medians of 21 runs in turn), L 136 -> 132 ms.
// SchematicDocument.PinValuesOfEveryLength holds the slots to the texts.
class PinValues {
public:
    struct Slot {
        char bytes[15];  // the value; or where it stands and its length
        uint8_t length;  // of the value in `bytes`, or kElsewhere
    };

    explicit PinValues(const NetTable& nets) : slots_(nets.size()), texts_(threadCount()) {
        std::vector<std::function<void()>> tasks;
        for (std::size_t slice = 0; slice < texts_.size(); ++slice) {
            tasks.emplace_back([&, slice] {
                const std::size_t begin = nets.size() * slice / texts_.size(), end = nets.size() * (slice + 1) / texts_.size();
                TextBuffer value;
                for (std::size_t net = begin; net < end; ++net) {
                    value.clear();
                    appendValue(value, nets.name(static_cast<uint32_t>(net)), kPinColumn);
                    Slot& slot = slots_[net];
                    if (value.size() <= sizeof slot.bytes) {
                        std::memcpy(slot.bytes, value.view().data(), value.size());
                        slot.length = static_cast<uint8_t>(value.size());
                    } else {
                        const std::string_view kept = texts_[slice].copy(value.view());
                        const char* data = kept.data();
                        const uint64_t length = kept.size();
                        std::memcpy(slot.bytes, &data, 8);
                        std::memcpy(slot.bytes + 8, &length, 7);
                        slot.length = kElsewhere;
                    }
                }
            });
        }
        runTasks(tasks);
    }

    const Slot& slot(uint32_t net) const { return slots_[net]; }

    static void append(TextBuffer& out, const Slot& slot) {
        if (slot.length != kElsewhere) {
            char* o = out.room(sizeof slot);
            std::memcpy(o, &slot, sizeof slot);
            out.commit(o + slot.length);
            return;
        }
        const char* data = nullptr;
        uint64_t length = 0;
        std::memcpy(&data, slot.bytes, 8);
        std::memcpy(&length, slot.bytes + 8, 7);
        out.append(std::string_view(data, length));
    }

private:
    static constexpr uint8_t kElsewhere = 0xFF;
    BlockVector<Slot> slots_;  // by net
    std::vector<Arena> texts_;  // by slice
};

// Lays out one piece into `out`. Each line, or each key with its value, is written through a
// pointer into room made for it first.
class PieceWriter {
public:
    PieceWriter(const Schematic& schematic, const PinValues& pinValues, TextBuffer& out)
        : schematic_(schematic), pinValues_(pinValues), out_(out) {}

    void writeComponents(std::size_t begin, std::size_t end) {
        if (begin == 0) out_.append("components:\n");
        for (std::size_t i = begin; i < end; ++i) {
            if (i + kAhead < end) {
                const Component& ahead = schematic_.Components[i + kAhead];
                __builtin_prefetch(ahead.Designator.data());
                __builtin_prefetch(ahead.Desc.data());
                __builtin_prefetch(ahead.ID.data());
            }
            const Component& component = schematic_.Components[i];
            beginCollection(writeKey(component.Designator, kEntryColumn));
            writeComponent(component);
        }
    }

    void writeNets(std::size_t begin, std::size_t end) {
        if (begin == 0) out_.append("nets:\n");
        const NetTable& nets = *schematic_.Nets;
        for (std::size_t i = begin; i < end; ++i) {
            if (i + kAhead < end) {
                const uint32_t ahead = schematic_.NetOrder[i + kAhead];
                __builtin_prefetch(nets.name(ahead).data());
                __builtin_prefetch(nets.pins(ahead).data());
            }
            const uint32_t net = schematic_.NetOrder[i];
            const bool explicitKey = writeKey(nets.name(net), kEntryColumn);
            const std::span<const PinRef> pins = nets.pins(net);
            if (pins.empty()) {
                out_.append(" []\n");
                continue;
            }
            beginCollection(explicitKey);
            for (const PinRef& pin : pins) writeItem(pin);
        }
    }

private:
    static char* bytes(char* o, std::string_view text) { return copyBytes(o, text.data(), text.size()); }

    // Starts a line at `column`, unless the line is the ":" line of an explicit key whose
    // collection value begins on it: then the spaces after the ":" are already there.
    char* startLine(char* o, unsigned column) {
        if (onColonLine_) {
            onColonLine_ = false;
            return o;
        }
        return writeSpaces(o, column);
    }

    // Writes a key and its ":". Short keys: `key:`. Long and multi-line ones: a "? key" line,
    // then a line that begins with ":" at the same column. Returns whether the form was explicit.
    bool writeKey(std::string_view key, unsigned column) {
        // Digits alone, the key of most pins, are double-quoted, as chooseScalarStyle answers,
        // with nothing to escape; plain keys stand as they are. Neither is ever explicit up to
        // kLongKey bytes, so both skip the general path. (The writer of the L pads board: digits
        // alone and the plain items of writeItem 248 -> 208 M instructions, plain keys and
        // values 174 -> 159 M, callgrind.) SchematicDocument.LongAndMultiLineKeysTakeTheExplicitForm
        // holds it to the general path.
        std::size_t digits = 0;
        while (digits < key.size() && key[digits] >= '0' && key[digits] <= '9') ++digits;
        if (digits == key.size() && !key.empty() && key.size() <= kLongKey) {
            char* o = out_.room(column + key.size() + 3);
            o = startLine(o, column);
            *o++ = '"';
            o = bytes(o, key);
            *o++ = '"';
            *o++ = ':';
            out_.commit(o);
            return false;
        }
        const ScalarStyle style = chooseScalarStyle(key);
        if (style == ScalarStyle::Plain && key.size() <= kLongKey) {
            char* o = out_.room(column + key.size() + 1);
            o = startLine(o, column);
            o = bytes(o, key);
            *o++ = ':';
            out_.commit(o);
            return false;
        }
        const bool explicitKey = needsExplicitKey(key, style);
        char* o = out_.room(2 * column + scalarRoom(key, column, kKeyStep) + 4);
        o = startLine(o, column);
        if (explicitKey) {
            *o++ = '?';
            *o++ = ' ';
        }
        o = writeScalar(o, key, style, column, kKeyStep);
        if (explicitKey) {
            if (!isBlockStyle(style)) *o++ = '\n';
            o = writeSpaces(o, column);
        }
        *o++ = ':';
        out_.commit(o);
        return explicitKey;
    }

    // After a key's ":": a non-empty collection begins on the next line or, for an explicit key,
    // on the ":" line itself, its first key or "-" where it would stand under a short key.
    void beginCollection(bool explicitKey) {
        if (explicitKey) {
            char* o = out_.room(kKeyStep);
            out_.commit(writeSpaces(o, kKeyStep - 1));
            onColonLine_ = true;
        } else {
            out_.push('\n');
        }
    }

    void writeField(std::string_view name, std::string_view value) {
        if (value.empty()) return;
        char* o = out_.room(kFieldColumn + name.size() + 1);
        o = startLine(o, kFieldColumn);
        o = bytes(o, name);
        *o++ = ':';
        out_.commit(o);
        appendValue(out_, value, kFieldColumn);
    }

    // A line of its own, such as "depop: true" or "pins:".
    void writeFieldLine(std::string_view line) {
        char* o = out_.room(kFieldColumn + line.size());
        o = startLine(o, kFieldColumn);
        out_.commit(bytes(o, line));
    }

    void writeComponent(const Component& component) {
        writeField("desc", component.Desc);
        writeField("id", component.ID);
        if (component.Depop) writeFieldLine("depop: true\n");
        writeField("internal_id", component.IntID);
        if (component.PinCount == 0) {
            writeFieldLine("pins: {}\n");
            return;
        }
        writeFieldLine("pins:\n");
        // The values first, in a loop that only loads them: their misses of the cache overlap.
        values_.clear();
        for (const ComponentPin& pin : schematic_.pinsOf(component)) values_.push_back(pinValues_.slot(pin.net()));
        const PinValues::Slot* value = values_.data();
        for (const ComponentPin& pin : schematic_.pinsOf(component)) {
            // A scalar value follows the ":" after one space, whatever the key's form.
            writeKey(pin.key(), kPinColumn);
            PinValues::append(out_, *value++);
        }
    }

    // A PinRef as a list item: its designator and pin number joined by "-". Most items are plain,
    // which isPlainJoin tells without joining them (ScalarStyle.PlainJoinsArePlain holds it to
    // chooseScalarStyle).
    void writeItem(const PinRef& pin) {
        if (isPlainJoin(pin.designator(), pin.pin())) {
            char* o = out_.room(kFieldColumn + pin.designator().size() + pin.pin().size() + 4);
            o = startLine(o, kFieldColumn);
            *o++ = '-';
            *o++ = ' ';
            o = bytes(o, pin.designator());
            *o++ = '-';
            o = bytes(o, pin.pin());
            *o++ = '\n';
            out_.commit(o);
            return;
        }
        item_.assign(pin.designator());
        item_.push_back('-');
        item_.append(pin.pin());
        const ScalarStyle style = chooseScalarStyle(item_);
        char* o = out_.room(kFieldColumn + 3 + scalarRoom(item_, kFieldColumn, kItemStep));
        o = startLine(o, kFieldColumn);
        *o++ = '-';
        *o++ = ' ';
        o = writeScalar(o, item_, style, kFieldColumn, kItemStep);
        if (!isBlockStyle(style)) *o++ = '\n';
        out_.commit(o);
    }

    const Schematic& schematic_;
    const PinValues& pinValues_;
    TextBuffer& out_;
    bool onColonLine_ = false;
    std::string item_;
    std::vector<PinValues::Slot> values_;
};

// Cuts the items [0, count) into pieces of about kLinesPerPiece lines (linesOf(i): the lines of
// item i, about): where each piece begins, then `count`. At least one piece, empty for no items.
template <class LinesOf>
std::vector<std::size_t> pieceStarts(std::size_t count, LinesOf linesOf) {
    std::vector<std::size_t> starts = {0};
    std::size_t lines = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (lines >= kLinesPerPiece) {
            starts.push_back(i);
            lines = 0;
        }
        lines += linesOf(i);
    }
    starts.push_back(count);
    return starts;
}

}  // namespace

Status writeSchematicDocument(const Schematic& schematic, const std::function<Status(std::string_view)>& put) {
    static const NetTable kNoNets;
    const NetTable& nets = schematic.Nets != nullptr ? *schematic.Nets : kNoNets;
    const PinValues pinValues(nets);
    // A component takes a line for its key, up to four for its fields and "pins:", and one a
    // pin; a net one for its key and one a pin.
    const std::vector<std::size_t> componentStarts = pieceStarts(schematic.Components.size(), [&](std::size_t i) {
        return std::size_t{5} + schematic.Components[i].PinCount;
    });
    const std::vector<std::size_t> netStarts = pieceStarts(schematic.NetOrder.size(), [&](std::size_t i) {
        return 1 + nets.pins(schematic.NetOrder[i]).size();
    });
    const std::size_t componentPieces = componentStarts.size() - 1;
    const std::size_t netPieces = netStarts.size() - 1;
    auto render = [&](std::size_t piece, TextBuffer& out) {
        PieceWriter writer(schematic, pinValues, out);
        if (piece < componentPieces) {
            if (schematic.Components.empty()) {
                out.append("components: {}\n");
                return;
            }
            writer.writeComponents(componentStarts[piece], componentStarts[piece + 1]);
            return;
        }
        piece -= componentPieces;
        if (schematic.NetOrder.empty()) {
            out.append("nets: {}\n");
            return;
        }
        writer.writeNets(netStarts[piece], netStarts[piece + 1]);
    };
    return forEachInOrder(componentPieces + netPieces, render, put);
}

std::string schematicDocument(const Schematic& schematic) {
    std::string document;
    Status written = writeSchematicDocument(schematic, [&](std::string_view piece) {
        document += piece;
        return success();
    });
    (void)written;  // appending cannot fail
    return document;
}

}  // namespace wirebrief

#include "schematic/yaml_document.h"

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <vector>

#include "base/short_bytes.h"
#include "base/text_buffer.h"
#include "schematic/pin_values.h"
#include "schematic/scalar_meaning.h"
#include "schematic/yaml_scalar.h"

namespace wirebrief {
namespace {

// Columns of the document (top-level keys stand in column 0): reference designators and net
// names, component fields and the "-" of list items; pin keys stand at kPinColumn.
constexpr unsigned kEntryColumn = 4;
constexpr unsigned kFieldColumn = 8;
constexpr unsigned kItemStep = 2;  // block indentation under "-"

// About how many lines one piece of the document holds. Pieces are cut by lines, not by
// components or nets, so that a piece of connectors or of power nets is no longer than the
// others. SchematicDocument.PiecesJoinWithoutSeams holds the pieces to the whole.
constexpr std::size_t kLinesPerPiece = 32768;

// Lays out one piece into `out`. Each line, or each key with its value, is written through a
// pointer into room made for it first.
class PieceWriter {
public:
    PieceWriter(const Schematic& schematic, const PinValues& pinValues, TextBuffer& out)
        : schematic_(schematic), pinValues_(pinValues), out_(out) {}

    // Components [begin, end); the first piece opens the mapping (an empty range: no components).
    void writeComponents(std::size_t begin, std::size_t end) {
        if (begin == 0) out_.append(end == 0 ? "components: {}\n" : "components:\n");
        for (std::size_t i = begin; i < end; ++i) {
            const Component& component = schematic_.Components[i];
            beginCollection(writeKey(component.Designator, kEntryColumn));
            writeComponent(component);
        }
    }

    // The nets of NetOrder [begin, end), as the components.
    void writeNets(const NetTable& nets, std::size_t begin, std::size_t end) {
        if (begin == 0) out_.append(end == 0 ? "nets: {}\n" : "nets:\n");
        for (std::size_t i = begin; i < end; ++i) {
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
        // kLongKey bytes, so both skip the general path.
        // SchematicDocument.LongAndMultiLineKeysTakeTheExplicitForm holds it to the general path.
        if (isDigitsAlone(key) && key.size() <= kLongKey) {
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
            pinValues_.append(out_, *value++);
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

}  // namespace

Status writeSchematicDocument(const Schematic& schematic, const std::function<Status(std::string_view)>& put,
                              const Loop& loop) {
    static const NetTable kNoNets;
    const NetTable& nets = schematic.Nets != nullptr ? *schematic.Nets : kNoNets;
    const PinValues pinValues(nets, loop);
    // A component takes a line for its key, up to four for its fields and "pins:", and one a
    // pin; a net one for its key and one a pin.
    const std::vector<std::size_t> componentStarts = cutByWeight(schematic.Components.size(), [&](std::size_t i) {
        return std::size_t{5} + schematic.Components[i].PinCount;
    }, kLinesPerPiece);
    const std::vector<std::size_t> netStarts = cutByWeight(schematic.NetOrder.size(), [&](std::size_t i) {
        return 1 + nets.pins(schematic.NetOrder[i]).size();
    }, kLinesPerPiece);
    const std::size_t componentPieces = componentStarts.size() - 1;
    const std::size_t netPieces = netStarts.size() - 1;
    auto render = [&](std::size_t piece, TextBuffer& out) {
        PieceWriter writer(schematic, pinValues, out);
        if (piece < componentPieces) {
            writer.writeComponents(componentStarts[piece], componentStarts[piece + 1]);
        } else {
            writer.writeNets(nets, netStarts[piece - componentPieces], netStarts[piece - componentPieces + 1]);
        }
    };
    return loop.forEachInOrder(componentPieces + netPieces, render, put);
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

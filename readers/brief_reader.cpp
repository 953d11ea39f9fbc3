#include "readers/brief_reader.h"

#include <yaml.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "base/out_of_memory.h"
#include "base/utf8.h"
#include "readers/base64_decode.h"
#include "readers/text_ops.h"

namespace wirebrief {
namespace {

constexpr std::string_view kBinaryTag = "tag:yaml.org,2002:binary";
constexpr std::string_view kStringTag = "tag:yaml.org,2002:str";
constexpr std::size_t kShownTextLength = 40;
// A component's pin keys are compared with those before them up to this many pins, then sorted.
constexpr std::size_t kPinsCheckedOneByOne = 16;

// A text as a message shows it: a key of a path as it is when that is unambiguous, otherwise in
// double quotes with escapes for control characters and bytes that are not UTF-8; long texts are
// cut.
std::string shown(std::string_view text, bool inPath) {
    bool plain = inPath && !text.empty() && isValidUtf8(text);
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F || c == '"' || c == '\\' || c == ' ' || (inPath && c == '/')) plain = false;
    }
    const std::string_view cut = text.substr(0, kShownTextLength);
    const std::string_view more = text.size() > kShownTextLength ? "..." : "";
    if (plain) return std::string(cut) + std::string(more);
    std::string out = "\"";
    for (std::size_t i = 0; i < cut.size();) {
        const DecodedChar ch = decodeUtf8(cut, i);
        const auto b = static_cast<unsigned char>(cut[i]);
        if (!ch.valid || b < 0x20 || b == 0x7F) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 15];
            i += 1;
            continue;
        }
        if (b == '"' || b == '\\') out += '\\';
        out.append(cut.substr(i, ch.length));
        i += ch.length;
    }
    out += '"';
    out.append(more);
    return out;
}

class BriefParser {
public:
    BriefParser(std::string_view name, Brief& brief) : name_(name), brief_(brief) {
        yaml_parser_initialize(&parser_);
        const std::string_view source = brief_.source();
        yaml_parser_set_input_string(&parser_, reinterpret_cast<const unsigned char*>(source.data()),
                                     source.size());
    }
    ~BriefParser() {
        if (held_) yaml_event_delete(&event_);
        yaml_parser_delete(&parser_);
    }
    BriefParser(const BriefParser&) = delete;
    BriefParser& operator=(const BriefParser&) = delete;

    Status read() {
        reserveRecords();
        startMarks();
        if (Status s = next(); !s) return s;  // the stream's start
        if (Status s = next(); !s) return s;
        if (event_.type == YAML_STREAM_END_EVENT) return fault("a brief (a mapping of components and nets)");
        if (Status s = next(); !s) return s;  // past the document's start
        if (event_.type != YAML_MAPPING_START_EVENT) return fault("a brief (a mapping of components and nets)");
        bool haveComponents = false, haveNets = false;
        for (;;) {
            if (Status s = next(); !s) return s;
            if (event_.type == YAML_MAPPING_END_EVENT) break;
            if (event_.type != YAML_SCALAR_EVENT) return fault("the key components or nets");
            const std::string_view key = eventText();
            const bool components = key == "components";
            if (!components && key != "nets") return fault("the key components or nets");
            bool& seen = components ? haveComponents : haveNets;
            if (seen) return fault("each of components and nets once");
            seen = true;
            path_.push_back(std::string(key));
            if (Status s = next(); !s) return s;
            if (Status s = components ? readComponents() : readNets(); !s) return s;
            path_.pop_back();
        }
        if (!haveComponents || !haveNets) return fault(haveComponents ? "the key nets" : "the key components");
        if (Status s = next(); !s) return s;  // the document's end
        if (Status s = next(); !s) return s;
        if (event_.type != YAML_STREAM_END_EVENT) return fault("the end of the file");
        return success();
    }

private:
    // Room for as many records of each kind as the document has lines (only what is used is
    // touched), so that the arrays do not grow by copies as they fill.
    void reserveRecords() {
        const std::size_t lines = countRareByte(brief_.source(), '\n', std::numeric_limits<std::size_t>::max()) + 1;
        brief_.Components.reserve(lines / 2);
        brief_.Pins.reserve(lines);
        brief_.Nets.reserve(lines / 2);
        brief_.NetPins.reserve(lines);
    }

    Status next() {
        if (held_) {
            yaml_event_delete(&event_);
            held_ = false;
        }
        if (!yaml_parser_parse(&parser_, &event_)) {
            if (parser_.error == YAML_MEMORY_ERROR) throw std::bad_alloc();
            std::string text = location(parser_.problem_mark.line) + "not YAML: " +
                               (parser_.problem != nullptr ? parser_.problem : "unreadable");
            if (parser_.context != nullptr) text += std::string(" ") + parser_.context;
            return fail(std::move(text));
        }
        held_ = true;
        if (event_.type == YAML_ALIAS_EVENT) return fault("no alias");
        return success();
    }

    std::string location(std::size_t line) const {
        return std::string(name_) + ":" + std::to_string(line + 1) + ": ";
    }

    // The error at the current event: what was expected there, and what was found.
    Error fault(std::string_view expected) const {
        std::string text = location(event_.start_mark.line);
        for (std::size_t i = 0; i < path_.size(); ++i) {
            if (i > 0) text += '/';
            text += shown(path_[i], true);
        }
        if (!path_.empty()) text += ": ";
        text += "expected ";
        text += expected;
        text += ", found ";
        text += found();
        return fail(std::move(text));
    }

    std::string found() const {
        switch (event_.type) {
            case YAML_SCALAR_EVENT: return "the text " + shown(eventText(), false);
            case YAML_MAPPING_START_EVENT: return "a mapping";
            case YAML_SEQUENCE_START_EVENT: return "a list";
            case YAML_MAPPING_END_EVENT: return "the end of the mapping";
            case YAML_SEQUENCE_END_EVENT: return "the end of the list";
            case YAML_ALIAS_EVENT: return "an alias";
            case YAML_DOCUMENT_START_EVENT: return "a second document";
            default: return "the end of the document";
        }
    }

    // The scalar's value as libyaml gives it (before a "!!binary" is decoded).
    std::string_view eventText() const {
        return {reinterpret_cast<const char*>(event_.data.scalar.value), event_.data.scalar.length};
    }

    std::string_view tag() const {
        const auto* tag = reinterpret_cast<const char*>(event_.data.scalar.tag);
        return tag != nullptr ? std::string_view(tag) : std::string_view();
    }

    // The text the current scalar stands for, kept in the brief. `what` names it for errors.
    Status text(TextRef& out, std::string_view what) {
        if (event_.type != YAML_SCALAR_EVENT) return fault(what);
        const std::string_view value = eventText();
        const std::string_view tagName = tag();
        if (tagName == kBinaryTag) {
            decoded_.clear();
            if (!decodeBase64(value, decoded_)) return fault(std::string(what) + " in base64 after !!binary");
            out = brief_.keep(decoded_);
            return success();
        }
        if (!tagName.empty() && tagName != kStringTag) {
            return fault(std::string(what) + " without a tag other than !!str or !!binary");
        }
        // Most scalars stand in the document as their text: plain ones, and quoted ones inside
        // their quotes. Those are views of the document; the others are kept.
        const std::string_view source = brief_.source();
        std::size_t at = byteOffset(event_.start_mark.index);
        const yaml_scalar_style_t style = event_.data.scalar.style;
        if (style == YAML_SINGLE_QUOTED_SCALAR_STYLE || style == YAML_DOUBLE_QUOTED_SCALAR_STYLE) ++at;
        if (value.empty()) {
            out = {};
        } else if (at <= source.size() && source.size() - at >= value.size() &&
                   std::memcmp(source.data() + at, value.data(), value.size()) == 0) {
            out = brief_.sourceRef(at, value.size());
        } else {
            out = brief_.keep(value);
        }
        return success();
    }

    // The byte of the document where libyaml's mark stands: libyaml counts characters, after a
    // byte-order mark. The marks of the scalars only grow, so the walk goes once over the bytes.
    std::size_t byteOffset(std::size_t character) {
        if (asciiOnly_) return character;
        const std::string_view source = brief_.source();
        while (markCharacter_ < character && markByte_ < source.size()) {
            const auto b = static_cast<unsigned char>(source[markByte_]);
            markByte_ += b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            ++markCharacter_;
        }
        return markByte_;
    }

    void startMarks() {
        const std::string_view source = brief_.source();
        unsigned char high = 0;
        for (const char c : source) high |= static_cast<unsigned char>(c);
        asciiOnly_ = high < 0x80;
        if (source.substr(0, 3) == "\xEF\xBB\xBF") markByte_ = 3;
    }

    // The key of the record that goes next into `records`: a name new to `index` (else the error
    // `once`), which the path takes on; then the event of its value.
    template <class Record>
    Status enterRecord(TextRef& key, std::string_view what, std::string_view once, NameIndex& index,
                       const std::vector<Record>& records, TextRef Record::*name) {
        if (Status s = text(key, what); !s) return s;
        const std::string_view keyText = brief_.text(key);
        const auto position = static_cast<uint32_t>(records.size());
        if (index.insert(keyText, position, [&](uint32_t at) { return brief_.text(records[at].*name); }) !=
            NameIndex::kNone) {
            return fault(once);
        }
        path_.push_back(std::string(keyText));
        return next();
    }

    Status readComponents() {
        if (event_.type != YAML_MAPPING_START_EVENT) return fault("a mapping of designators to component records");
        for (;;) {
            if (Status s = next(); !s) return s;
            if (event_.type == YAML_MAPPING_END_EVENT) return success();
            BriefComponent component;
            Status entered = enterRecord(component.Designator, "a designator", "each designator once",
                                         brief_.ComponentIndex, brief_.Components, &BriefComponent::Designator);
            if (!entered) return entered;
            if (Status s = readComponent(component); !s) return s;
            brief_.Components.push_back(component);
            path_.pop_back();
        }
    }

    Status readComponent(BriefComponent& component) {
        if (event_.type != YAML_MAPPING_START_EVENT) {
            return fault("a component record (a mapping of desc, id, depop, internal_id and pins)");
        }
        component.FirstPin = static_cast<uint32_t>(brief_.Pins.size());
        unsigned seen = 0;
        for (;;) {
            if (Status s = next(); !s) return s;
            if (event_.type == YAML_MAPPING_END_EVENT) break;
            static constexpr std::string_view kFields[] = {"desc", "id", "depop", "internal_id", "pins"};
            unsigned field = event_.type == YAML_SCALAR_EVENT ? 0 : 5;
            while (field < 5 && kFields[field] != eventText()) ++field;
            if (field == 5 || (seen & (1u << field)) != 0) {
                return fault(field == 5 ? "one of desc, id, depop, internal_id and pins" : "each field once");
            }
            seen |= 1u << field;
            path_.push_back(std::string(kFields[field]));
            if (Status s = next(); !s) return s;
            Status read = success();
            switch (field) {
                case 0: read = text(component.Desc, "a text"); break;
                case 1: read = text(component.ID, "a text"); break;
                case 2: read = depop(component.Depop); break;
                case 3: read = text(component.IntID, "a text"); break;
                default: read = readPins(); break;
            }
            if (!read) return read;
            path_.pop_back();
        }
        component.PinCount = static_cast<uint32_t>(brief_.Pins.size() - component.FirstPin);
        return success();
    }

    Status depop(bool& out) {
        if (event_.type == YAML_SCALAR_EVENT && event_.data.scalar.style == YAML_PLAIN_SCALAR_STYLE && tag().empty()) {
            const std::string_view value = eventText();
            const bool yes = value == "true" || value == "True" || value == "TRUE";
            if (yes || value == "false" || value == "False" || value == "FALSE") {
                out = yes;
                return success();
            }
        }
        return fault("true or false");
    }

    Status readPins() {
        if (event_.type != YAML_MAPPING_START_EVENT) return fault("a mapping of pin keys to net names");
        const std::size_t first = brief_.Pins.size();
        for (;;) {
            if (Status s = next(); !s) return s;
            if (event_.type == YAML_MAPPING_END_EVENT) return eachPinKeyOnce(first);
            BriefPin pin;
            if (Status s = text(pin.Key, "a pin key"); !s) return s;
            const std::string_view key = brief_.text(pin.Key);
            if (brief_.Pins.size() - first < kPinsCheckedOneByOne) {
                for (std::size_t at = first; at < brief_.Pins.size(); ++at) {
                    if (brief_.text(brief_.Pins[at].Key) == key) return fault("each pin key once");
                }
            }
            path_.push_back(std::string(key));
            if (Status s = next(); !s) return s;
            if (Status s = text(pin.Net, "a net name"); !s) return s;
            path_.pop_back();
            brief_.Pins.push_back(pin);
        }
    }

    // The keys of a component with many pins, checked at the end of its pins at once.
    Status eachPinKeyOnce(std::size_t first) {
        if (brief_.Pins.size() - first <= kPinsCheckedOneByOne) return success();
        keys_.clear();
        for (std::size_t at = first; at < brief_.Pins.size(); ++at) keys_.push_back(brief_.text(brief_.Pins[at].Key));
        std::sort(keys_.begin(), keys_.end());
        const auto twice = std::adjacent_find(keys_.begin(), keys_.end());
        if (twice == keys_.end()) return success();
        return fault("each pin key once, not " + shown(*twice, false) + " twice");
    }

    Status readNets() {
        if (event_.type != YAML_MAPPING_START_EVENT) return fault("a mapping of net names to lists of pins");
        for (;;) {
            if (Status s = next(); !s) return s;
            if (event_.type == YAML_MAPPING_END_EVENT) return success();
            BriefNet net;
            Status entered = enterRecord(net.Name, "a net name", "each net name once", brief_.NetIndex, brief_.Nets,
                                         &BriefNet::Name);
            if (!entered) return entered;
            if (event_.type != YAML_SEQUENCE_START_EVENT) return fault("a list of pin references");
            net.FirstPin = static_cast<uint32_t>(brief_.NetPins.size());
            for (;;) {
                if (Status s = next(); !s) return s;
                if (event_.type == YAML_SEQUENCE_END_EVENT) break;
                TextRef pin;
                if (Status s = text(pin, "a pin reference"); !s) return s;
                brief_.NetPins.push_back(pin);
            }
            net.PinCount = static_cast<uint32_t>(brief_.NetPins.size() - net.FirstPin);
            brief_.Nets.push_back(net);
            path_.pop_back();
        }
    }

    yaml_parser_t parser_{};
    yaml_event_t event_{};
    bool held_ = false;
    std::string_view name_;
    Brief& brief_;
    std::vector<std::string> path_;
    std::string decoded_;
    std::vector<std::string_view> keys_;
    bool asciiOnly_ = false;
    std::size_t markCharacter_ = 0;
    std::size_t markByte_ = 0;
};

}  // namespace

Result<Brief> readBrief(std::string_view name, FileContent content) {
    if (content.size() >= std::numeric_limits<uint32_t>::max() / 2) {
        return fail(std::string(name) + ": too large: a brief of up to 2 GiB is read");
    }
    try {
        Brief brief(std::move(content));
        {
            BriefParser parser(name, brief);
            if (Status s = parser.read(); !s) return fail(s.error());
        }
        return brief;
    } catch (const std::bad_alloc&) {
        return fail(std::string(name) + ": " + kOutOfMemory);
    }
}

Result<Brief> readBriefFile(const std::string& path) {
    Result<FileContent> content = guardMemory([&]() { return readWholeFile(path); });
    if (!content) return fail(content.error());
    return readBrief(path, std::move(content).value());
}

}  // namespace wirebrief

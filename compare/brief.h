#pragma once
// A document that wirebrief wrote, read back: its components with their fields and pins, and its
// nets with their pins, in the order the document lists them. Every text is the text the
// document stands for (a "!!binary" scalar is its decoded bytes). readers/brief_reader.h fills
// one.
//
// Texts are compact references (8 bytes) into the brief's own storage: the document's bytes,
// where a scalar stands as its text, followed by the texts decoded from the other scalars. The
// records are the most numerous things a comparison holds, so they stay small.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/file_read.h"
#include "base/text_buffer.h"
#include "compare/name_index.h"

namespace wirebrief {

// A text of a brief: `Length` bytes at `Offset` of the brief's storage.
struct TextRef {
    uint32_t Offset = 0;
    uint32_t Length = 0;
};

// One entry of a component's "pins": the pin key and the net name.
struct BriefPin {
    TextRef Key;
    TextRef Net;
};

// One record of "components". A field that the record leaves out is empty (Depop: false).
struct BriefComponent {
    TextRef Designator;
    TextRef Desc;
    TextRef ID;
    TextRef IntID;
    uint32_t FirstPin = 0;  // its pins are Brief::Pins[FirstPin, FirstPin + PinCount)
    uint32_t PinCount = 0;
    bool Depop = false;
};

// One entry of "nets": the name and its list of pin references, repeats included.
struct BriefNet {
    TextRef Name;
    uint32_t FirstPin = 0;  // its pins are Brief::NetPins[FirstPin, FirstPin + PinCount)
    uint32_t PinCount = 0;
};

class Brief {
public:
    Brief() = default;
    // A brief over the document's bytes, which must be shorter than 4 GiB.
    explicit Brief(FileContent source) : source_(std::move(source)) {}

    std::vector<BriefComponent> Components;
    std::vector<BriefPin> Pins;
    std::vector<BriefNet> Nets;
    std::vector<TextRef> NetPins;
    // The positions of the components by designator and of the nets by name; the reader fills
    // them (and so finds repeated keys).
    NameIndex ComponentIndex;
    NameIndex NetIndex;

    std::string_view text(TextRef ref) const {
        const std::string_view source = source_.text();
        if (ref.Offset < source.size()) return source.substr(ref.Offset, ref.Length);
        return decoded_.view().substr(ref.Offset - source.size(), ref.Length);
    }
    std::string_view source() const { return source_.text(); }

    // A reference to bytes of the document itself.
    TextRef sourceRef(std::size_t offset, std::size_t length) const {
        return {static_cast<uint32_t>(offset), static_cast<uint32_t>(length)};
    }
    // Keeps a text that the document's bytes do not hold as they are. Throws std::bad_alloc.
    TextRef keep(std::string_view text) {
        if (text.empty()) return {};
        const TextRef ref{static_cast<uint32_t>(source_.size() + decoded_.size()),
                          static_cast<uint32_t>(text.size())};
        decoded_.append(text);
        return ref;
    }

    // The position of the component or net of that name, or NameIndex::kNone.
    uint32_t findComponent(std::string_view designator) const {
        return ComponentIndex.find(designator, [this](uint32_t at) { return text(Components[at].Designator); });
    }
    uint32_t findNet(std::string_view name) const {
        return NetIndex.find(name, [this](uint32_t at) { return text(Nets[at].Name); });
    }

    std::span<const BriefPin> pinsOf(const BriefComponent& component) const {
        return std::span<const BriefPin>(Pins).subspan(component.FirstPin, component.PinCount);
    }
    std::span<const TextRef> pinsOf(const BriefNet& net) const {
        return std::span<const TextRef>(NetPins).subspan(net.FirstPin, net.PinCount);
    }

private:
    FileContent source_;
    TextBuffer decoded_;
};

}  // namespace wirebrief

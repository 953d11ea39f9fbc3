#include "schematic/pin_values.h"

#include <cstring>

#include "base/short_bytes.h"
#include "schematic/yaml_scalar.h"

namespace wirebrief {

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

PinValues::PinValues(const NetTable& nets, const Loop& loop) : slots_(nets.size()) {
    // The short values in their slots, on any thread; the long ones, few, afterwards.
    loop.forEachRange(nets.size(), {}, [&](std::size_t begin, std::size_t end) {
        TextBuffer value;
        for (std::size_t net = begin; net < end; ++net) {
            value.clear();
            appendValue(value, nets.name(static_cast<uint32_t>(net)), kPinColumn);
            Slot& slot = slots_[net];
            slot.length = kLong;
            if (value.size() > sizeof slot.bytes) continue;
            std::memcpy(slot.bytes, value.view().data(), value.size());
            slot.length = static_cast<uint8_t>(value.size());
        }
    });
    TextBuffer value;
    for (std::size_t net = 0; net < nets.size(); ++net) {
        Slot& slot = slots_[net];
        if (slot.length != kLong) continue;
        value.clear();
        appendValue(value, nets.name(static_cast<uint32_t>(net)), kPinColumn);
        const auto index = static_cast<uint32_t>(long_.size());
        long_.push_back(texts_.copy(value.view()));
        std::memcpy(slot.bytes, &index, sizeof index);
    }
}

void PinValues::append(TextBuffer& out, const Slot& slot) const {
    if (slot.length != kLong) {
        char* o = out.room(sizeof slot);
        std::memcpy(o, &slot, sizeof slot);
        out.commit(o + slot.length);
        return;
    }
    uint32_t index = 0;
    std::memcpy(&index, slot.bytes, sizeof index);
    out.append(long_[index]);
}

}  // namespace wirebrief

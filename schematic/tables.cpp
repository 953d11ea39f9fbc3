#include "schematic/tables.h"

#include <algorithm>
#include <limits>
#include <new>

namespace wirebrief {
namespace {

// Positions in the arrays are 32-bit; a table that would pass that is out of memory anyway.
uint32_t position(std::size_t size) {
    if (size >= std::numeric_limits<uint32_t>::max()) throw std::bad_alloc();
    return static_cast<uint32_t>(size);
}

}  // namespace

void PartTable::reserve(std::size_t parts) {
    designators_.reserve(parts);
    attributes_.reserve(parts);
}

void PartTable::set(std::string_view designator, const PartAttributes& attributes) {
    const TextIndex::Interned part = designators_.intern(designator);
    if (part.added) {
        attributes_.push_back(attributes);
    } else {
        attributes_[part.id] = attributes;
    }
}

void NetTable::reserve(std::size_t nets, std::size_t pins) {
    names_.reserve(nets);
    lists_.reserve(nets);
    pins_.reserve(pins);
}

void NetTable::startNet(std::string_view name) {
    const TextIndex::Interned net = names_.intern(name);
    const List fresh{position(pins_.size()), 0};
    if (net.added) {
        lists_.push_back(fresh);
    } else {
        lists_[net.id] = fresh;
    }
    open_ = net.id;
}

void NetTable::addPin(std::string_view designator, std::string_view pin) {
    position(pins_.size());
    pins_.push_back(PinRef{designator, pin});
    ++lists_[open_].count;
}

void PinNameTable::reserve(std::size_t components, std::size_t pins) {
    components_.reserve(components);
    lists_.reserve(components);
    names_.reserve(pins);
}

void PinNameTable::startComponent(std::string_view designator) {
    const TextIndex::Interned component = components_.intern(designator);
    const List fresh{position(names_.size()), 0};
    if (component.added) {
        lists_.push_back(fresh);
    } else {
        lists_[component.id] = fresh;
    }
    open_ = component.id;
}

void PinNameTable::addPin(std::string_view number, std::string_view name) {
    position(names_.size());
    names_.push_back(PinName{number, name});
    ++lists_[open_].count;
}

void PinNameTable::endComponent() {
    List& list = lists_[open_];
    const auto first = names_.begin() + list.first;
    const auto last = first + list.count;
    auto byNumber = [](const PinName& a, const PinName& b) { return a.Number < b.Number; };
    // Stable, so that of one number the last pin comes last; a line has a handful of pins.
    if (list.count <= 32) {
        for (auto i = first + 1; i < last; ++i) {
            for (auto j = i; j > first && byNumber(*j, *(j - 1)); --j) std::iter_swap(j, j - 1);
        }
    } else {
        std::stable_sort(first, last, byNumber);
    }
    // One pin per number: the last one.
    auto out = first;
    for (auto i = first; i < last; ++i) {
        if (i + 1 < last && i[1].Number == i->Number) continue;
        *out++ = *i;
    }
    list.count = static_cast<uint32_t>(out - first);
    names_.resize(list.first + list.count);
    open_ = TextIndex::kNone;
}

std::optional<std::string_view> PinNameTable::nameOf(std::span<const PinName> pins, std::string_view number) {
    const auto found = std::lower_bound(pins.begin(), pins.end(), number,
                                        [](const PinName& pin, std::string_view wanted) { return pin.Number < wanted; });
    if (found == pins.end() || found->Number != number) return std::nullopt;
    return found->Name;
}

}  // namespace wirebrief

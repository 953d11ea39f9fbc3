#pragma once
// Names, each with a list of items, as flat arrays: the shape of the net table (net -> pins) and
// of the pin-name table (designator -> pin names). A name is interned once; its id indexes its
// list. The items of all lists stand in one array, each list a range of it; a list started again
// under the same name replaces the earlier one (whose items stay in the array, unused).

#include <cstdint>
#include <limits>
#include <new>
#include <span>
#include <string_view>

#include "base/block_vector.h"
#include "base/text_index.h"

namespace wirebrief {

template <class Item>
class NamedLists {
public:
    void reserve(std::size_t names, std::size_t items) {
        names_.reserve(names);
        lists_.reserve(names);
        items_.reserve(items);
    }

    // Starts the list of a name: the items added until the next start form it.
    void start(std::string_view name) {
        const TextIndex::Interned id = names_.intern(name);
        const List fresh{position(items_.size()), 0};
        if (id.added) {
            lists_.push_back(fresh);
        } else {
            lists_[id.id] = fresh;
        }
        open_ = id.id;
    }

    // Asks for the slot of a name that start() takes soon (TextIndex::prefetch).
    void prefetch(std::string_view name) const { names_.prefetch(name); }

    void add(const Item& item) {
        position(items_.size());
        items_.push_back(item);
        ++lists_[open_].count;
    }

    // The list being filled, for a last touch (sorting, dropping items from its end).
    std::span<Item> openList() { return std::span<Item>(items_).subspan(lists_[open_].first, lists_[open_].count); }
    void shortenOpenList(uint32_t count) {
        lists_[open_].count = count;
        items_.resize(lists_[open_].first + count);
    }

    std::size_t size() const { return lists_.size(); }
    std::string_view name(uint32_t id) const { return names_.text(id); }
    std::span<const std::string_view> names() const { return names_.texts(); }
    uint32_t find(std::string_view name) const { return names_.find(name); }
    std::span<const Item> list(uint32_t id) const {
        return std::span<const Item>(items_).subspan(lists_[id].first, lists_[id].count);
    }
    uint32_t firstItemOf(uint32_t id) const { return lists_[id].first; }
    std::span<const Item> allItems() const { return items_; }

private:
    struct List {
        uint32_t first = 0;
        uint32_t count = 0;
    };
    // Positions in the arrays are 32-bit; a table that would pass that is out of memory anyway.
    static uint32_t position(std::size_t size) {
        if (size >= std::numeric_limits<uint32_t>::max()) throw std::bad_alloc();
        return static_cast<uint32_t>(size);
    }

    TextIndex names_;
    BlockVector<List> lists_;
    BlockVector<Item> items_;
    uint32_t open_ = TextIndex::kNone;
};

}  // namespace wirebrief

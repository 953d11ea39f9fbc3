#pragma once
// Pin number -> pin name for one component, kept compact: a board has hundreds of thousands of
// components with a handful of pins each, and a hash map per component costs several times the
// texts it holds. The texts live in one buffer; an index of entries is sorted by pin number once
// the names are complete (finish()), after which lookups are binary searches.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wirebrief {

class PinNames {
public:
    PinNames() = default;
    // Later entries of a pin number replace earlier ones.
    PinNames(std::initializer_list<std::pair<std::string_view, std::string_view>> pins);

    // Sets the name of a pin number, replacing an earlier one.
    void insert_or_assign(std::string_view number, std::string_view name);

    // Drops replaced entries and sorts the index; called once the names are complete.
    void finish();

    // The name of a pin number, if the component lists one.
    std::optional<std::string_view> find(std::string_view number) const;

    std::size_t size() const;
    bool empty() const { return entries_.empty(); }

    // The (number, name) pairs in byte order of the numbers.
    std::vector<std::pair<std::string_view, std::string_view>> entries() const;

    bool operator==(const PinNames& other) const { return entries() == other.entries(); }

private:
    struct Entry {
        uint32_t number, numberLength, name, nameLength;  // offsets into texts_
    };
    std::string_view numberOf(const Entry& e) const { return std::string_view(texts_).substr(e.number, e.numberLength); }
    std::string_view nameOf(const Entry& e) const { return std::string_view(texts_).substr(e.name, e.nameLength); }

    std::string texts_;
    std::vector<Entry> entries_;
    bool finished_ = true;  // entries_ sorted by number, one per number
};

}  // namespace wirebrief

#include "schematic/merge.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "base/parallel.h"
#include "schematic/key_order.h"
#include "schematic/key_order_sort.h"
#include "schematic/pin_order.h"

namespace wirebrief {
namespace {

struct PinEntry {
    PinNumberKey num;
    std::string_view key;
    uint32_t netRank;
    key_order_detail::SimpleKey simpleKey;  // when the key has the simple shape
};

// A total order: pin-number order, then the net's rank (so that of one pin listed in several
// nets the net last in key order comes last and wins), then the raw pin number.
bool pinEntryLess(const PinEntry& a, const PinEntry& b) {
    const int c = comparePinNumbers(a.num, b.num);
    if (c != 0) return c < 0;
    if (a.netRank != b.netRank) return a.netRank < b.netRank;
    return a.num.text < b.num.text;
}

std::string_view pinKey(std::span<const PinNameTable::PinName> names, std::string_view number) {
    const std::optional<std::string_view> name = PinNameTable::nameOf(names, number);
    if (!name || name->empty() || *name == "N/A") return number;
    return *name;
}

// Builds the pins of parts one after another; the working room is reused from part to part.
class PinBuilder {
public:
    PinBuilder(const PartTable& parts, const PinNameTable& pinNames, const PinAssignment& assignment,
               const std::vector<uint32_t>& netOrder, BlockVector<ComponentPin>& pins)
        : parts_(parts), pinNames_(pinNames), assignment_(assignment), netOrder_(netOrder), pins_(pins) {}

    // Writes the part's pins, in key order, from pins[firstUseOf(part)] on; returns how many.
    uint32_t build(uint32_t part) {
        const std::span<const PinAssignment::PinUse> uses = assignment_.pinsOf(part);
        if (uses.empty()) return 0;
        std::span<const PinNameTable::PinName> names;
        if (!pinNames_.empty()) {
            if (const uint32_t component = pinNames_.find(parts_.designator(part)); component != TextIndex::kNone) {
                names = pinNames_.pins(component);
            }
        }
        entries_.clear();
        bool simple = true;
        for (const auto& use : uses) {
            PinEntry& entry = entries_.emplace_back(PinEntry{PinNumberKey(use.pin()), pinKey(names, use.pin()), use.netRank(), {}});
            simple = simple && key_order_detail::splitSimpleKey(entry.key, entry.simpleKey);
        }
        ComponentPin* out = pins_.data() + assignment_.firstUseOf(part);
        if (simple) return buildFromSimpleKeys(out);
        if (std::all_of(entries_.begin(), entries_.end(), [](const PinEntry& e) { return key_order_detail::isAscii(e.key); })) {
            return buildFromAsciiKeys(out);
        }
        std::sort(entries_.begin(), entries_.end(), pinEntryLess);
        keepLastOfEachKey();
        keys_.clear();
        for (const PinEntry* entry : kept_) keys_.push_back(entry->key);
        sorter_.sort(keys_, order_);
        for (uint32_t at : order_) *out++ = ComponentPin(kept_[at]->key, netOrder_[kept_[at]->netRank]);
        return static_cast<uint32_t>(kept_.size());
    }

private:
    // Keys of the simple shape (schematic/key_order_sort.h), the commonest by far: one sort by key
    // order and, among entries of the same key, the order above; the last entry of each key wins.
    uint32_t buildFromSimpleKeys(ComponentPin* out) {
        // Small items to move around; the entries stay where they are.
        order_.resize(entries_.size());
        for (uint32_t i = 0; i < entries_.size(); ++i) order_[i] = i;
        std::sort(order_.begin(), order_.end(), [&](uint32_t x, uint32_t y) {
            const PinEntry& a = entries_[x];
            const PinEntry& b = entries_[y];
            const int c = key_order_detail::compareSimpleKeys(a.simpleKey, b.simpleKey);
            return c != 0 ? c < 0 : pinEntryLess(a, b);
        });
        return writeLastOfEachKey(out);
    }

    // ASCII keys, some of another shape (names such as "VCCO_33" or "V+"): the same one sort, by
    // the keys' sort forms (schematic/key_order_sort.h), which compare bytewise exactly as the
    // keys do in key order; equal forms are equal keys. Before, such a part took the general
    // way: a sort by pin, one by key and a merge by the comparator. (bench_merge_writer, pro
    // tables, merge with pin assignment: L 133 -> 107 ms, XL 651 -> 574 ms.) Held equal to the
    // general way by Merge.EveryShapeOfPinKeysSortsAsTheGeneralPath.
    uint32_t buildFromAsciiKeys(ComponentPin* out) {
        forms_.clear();
        formOf_.resize(entries_.size());
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const std::size_t at = forms_.size();
            key_order_detail::appendAsciiSortForm(entries_[i].key, forms_);
            formOf_[i] = Form{0, static_cast<uint32_t>(at), static_cast<uint32_t>(forms_.size() - at)};
        }
        const std::string_view all(forms_);
        for (Form& form : formOf_) form.head = key_order_detail::headOf(all.substr(form.at, form.length));
        auto compareForms = [&](const Form& a, const Form& b) {
            if (a.head != b.head) return a.head < b.head ? -1 : 1;
            if (a.length > 8 && b.length > 8) {
                const int c = std::memcmp(all.data() + a.at + 8, all.data() + b.at + 8, std::min(a.length, b.length) - 8);
                if (c != 0) return c < 0 ? -1 : 1;
            }
            return a.length == b.length ? 0 : (a.length < b.length ? -1 : 1);
        };
        order_.resize(entries_.size());
        for (uint32_t i = 0; i < entries_.size(); ++i) order_[i] = i;
        std::sort(order_.begin(), order_.end(), [&](uint32_t x, uint32_t y) {
            const int c = compareForms(formOf_[x], formOf_[y]);
            return c != 0 ? c < 0 : pinEntryLess(entries_[x], entries_[y]);
        });
        return writeLastOfEachKey(out);
    }

    // The entries in order_ are sorted by key, and among those of one key by pinEntryLess: the
    // last of each key wins.
    uint32_t writeLastOfEachKey(ComponentPin* out) {
        uint32_t count = 0;
        for (std::size_t i = 0; i < order_.size(); ++i) {
            const PinEntry& entry = entries_[order_[i]];
            if (i + 1 < order_.size() && entries_[order_[i + 1]].key == entry.key) continue;
            out[count++] = ComponentPin(entry.key, netOrder_[entry.netRank]);
        }
        return count;
    }

    // Of the entries of one key, the last in the sorted list wins.
    void keepLastOfEachKey() {
        kept_.clear();
        if (entries_.size() <= 32) {
            for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
                const bool seen = std::any_of(kept_.begin(), kept_.end(), [&](const PinEntry* p) { return p->key == it->key; });
                if (!seen) kept_.push_back(&*it);
            }
            return;
        }
        // Many pins: group the entries by key; the highest position of each key wins.
        byKey_.clear();
        for (uint32_t i = 0; i < entries_.size(); ++i) byKey_.emplace_back(entries_[i].key, i);
        std::sort(byKey_.begin(), byKey_.end());
        for (std::size_t i = 0; i < byKey_.size(); ++i) {
            if (i + 1 < byKey_.size() && byKey_[i + 1].first == byKey_[i].first) continue;
            kept_.push_back(&entries_[byKey_[i].second]);
        }
    }

    const PartTable& parts_;
    const PinNameTable& pinNames_;
    const PinAssignment& assignment_;
    const std::vector<uint32_t>& netOrder_;
    BlockVector<ComponentPin>& pins_;
    std::vector<PinEntry> entries_;
    std::vector<const PinEntry*> kept_;
    std::vector<std::pair<std::string_view, uint32_t>> byKey_;
    std::vector<std::string_view> keys_;
    std::vector<uint32_t> order_;
    KeyOrderSorter sorter_;
    struct Form {
        uint64_t head;  // the first eight bytes, big-endian
        uint32_t at, length;
    };
    std::string forms_;
    std::vector<Form> formOf_;
};

}  // namespace

std::string_view variantName(Variant variant) { return variant == Variant::Hide ? "hide" : "show"; }

Schematic mergeSchematic(const PartTable& parts, const PinNameTable& pinNames, const NetTable& nets,
                         PinAssignment assignment, Variant variant) {
    Schematic schematic;
    schematic.Nets = &nets;
    schematic.NetOrder = assignment.takeNetsInKeyOrder();
    schematic.DerivedTexts = assignment.takeDerivedTexts();
    // Each part's pins go where its uses begin: the parts are built apart, on every thread.
    schematic.Pins.resize(assignment.useCount());
    std::vector<uint32_t> pinCounts(parts.size());
    std::vector<uint32_t> designatorOrder;

    const auto hidden = [&](uint32_t part) { return variant == Variant::Hide && parts.attributes(part).Depop.value_or(false); };
    std::vector<std::function<void()>> tasks;
    tasks.emplace_back([&] { designatorOrder = keyOrderPermutation(parts.designators()); });
    const std::size_t slices = sliceCount();
    for (std::size_t slice = 0; slice < slices; ++slice) {
        tasks.emplace_back([&, slice] {
            PinBuilder builder(parts, pinNames, assignment, schematic.NetOrder, schematic.Pins);
            const std::size_t begin = parts.size() * slice / slices, end = parts.size() * (slice + 1) / slices;
            for (std::size_t part = begin; part < end; ++part) {
                if (!hidden(static_cast<uint32_t>(part))) pinCounts[part] = builder.build(static_cast<uint32_t>(part));
            }
        });
    }
    runTasks(tasks);

    schematic.Components.reserve(parts.size());
    for (uint32_t part : designatorOrder) {
        if (hidden(part)) continue;
        const PartAttributes& attributes = parts.attributes(part);
        Component& component = schematic.Components.emplace_back();
        component.Designator = parts.designator(part);
        component.Desc = attributes.Description.value_or(std::string_view());
        component.ID = attributes.PartNumber.value_or(std::string_view());
        component.IntID = attributes.InternalID.value_or(std::string_view());
        component.Depop = variant == Variant::Show && attributes.Depop.value_or(false);
        component.FirstPin = assignment.firstUseOf(part);
        component.PinCount = pinCounts[part];
    }
    return schematic;
}

}  // namespace wirebrief

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text_index.h"

namespace wirebrief {
namespace {

// A prefetch is only a hint: with texts held and not held, short and long, find answers the
// same, also in an empty index.
TEST(TextIndex, PrefetchChangesNothing) {
    std::vector<std::string> storage;
    for (int i = 0; i < 300; ++i) storage.push_back((i % 3 == 0 ? "LONG-DESIGNATOR-" : "R") + std::to_string(i));
    TextIndex index;
    for (std::size_t i = 0; i < storage.size(); i += 2) {
        index.prefetch(storage[i]);
        index.intern(storage[i]);
    }
    for (std::size_t i = 0; i < storage.size(); ++i) {
        index.prefetch(storage[i]);
        const uint32_t id = index.find(storage[i]);
        EXPECT_EQ(id == TextIndex::kNone, i % 2 == 1) << storage[i];
        if (id != TextIndex::kNone) {
            EXPECT_EQ(index.text(id), storage[i]);
        }
    }
    const TextIndex empty;
    empty.prefetch("R1");
    EXPECT_EQ(empty.find("R1"), TextIndex::kNone);
}

}  // namespace
}  // namespace wirebrief

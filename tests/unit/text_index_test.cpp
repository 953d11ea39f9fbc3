#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text_index.h"

namespace wirebrief {
namespace {

// findEach looks texts up in batches: across the batches' edges, with texts held and not held,
// short and long, it answers as find does; a prefetch changes nothing.
TEST(TextIndex, FindEachAnswersAsFind) {
    std::vector<std::string> storage;
    for (int i = 0; i < 300; ++i) storage.push_back((i % 3 == 0 ? "LONG-DESIGNATOR-" : "R") + std::to_string(i));
    TextIndex index;
    for (std::size_t i = 0; i < storage.size(); i += 2) {
        index.prefetch(storage[i]);
        index.intern(storage[i]);
    }
    for (std::size_t count : {0, 1, 15, 16, 17, 64, 300}) {
        const std::vector<std::string_view> texts(storage.begin(), storage.begin() + static_cast<std::ptrdiff_t>(count));
        std::vector<uint32_t> ids(count, 7);
        index.findEach(texts, ids);
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_EQ(ids[i], index.find(texts[i])) << texts[i];
            EXPECT_EQ(ids[i] == TextIndex::kNone, i % 2 == 1) << texts[i];
        }
    }
    const TextIndex empty;
    empty.prefetch("R1");
    std::vector<uint32_t> ids(2, 7);
    empty.findEach(std::vector<std::string_view>{"R1", "R2"}, ids);
    EXPECT_EQ(ids, (std::vector<uint32_t>{TextIndex::kNone, TextIndex::kNone}));
}

}  // namespace
}  // namespace wirebrief

#pragma once
// Where the change document goes, piece by piece: a writer of one notation (change_yaml.h,
// change_json.h) implements it, and writeChangeDocument (change_document.h) calls it in document
// order. A mapping holds key() followed by one value each; a list holds texts. The size of a
// collection is given when it begins, so an empty one can be written as such.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace wirebrief {

class ChangeSink {
public:
    virtual ~ChangeSink() = default;

    virtual void beginMapping(std::size_t size) = 0;
    virtual void endMapping() = 0;
    virtual void beginList(std::size_t size) = 0;
    virtual void endList() = 0;
    virtual void key(std::string_view text) = 0;
    virtual void text(std::string_view text) = 0;
    virtual void boolean(bool value) = 0;
    virtual void count(uint64_t value) = 0;
};

}  // namespace wirebrief

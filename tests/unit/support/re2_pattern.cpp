#include "unit/support/re2_pattern.h"

#include <cstdlib>
#include <cstdio>
#include <re2/re2.h>

namespace wirebrief {

Pattern::Pattern(std::string_view pattern) {
    RE2::Options options;
    options.set_encoding(RE2::Options::EncodingLatin1);
    options.set_log_errors(false);
    // Room for the DFA on large texts, so searches rarely fall back to the slower NFA.
    options.set_max_mem(64 << 20);
    re_ = std::make_unique<re2::RE2>(re2::StringPiece(pattern.data(), pattern.size()), options);
    if (!re_->ok()) {
        // The patterns are constants of the program: a bad one is a programming error.
        std::fprintf(stderr, "internal error: bad pattern %s\n", re_->error().c_str());
        std::abort();
    }
}

Pattern::~Pattern() = default;

bool Pattern::find(std::string_view text, std::size_t from, std::string_view* groups, int count) const {
    re2::StringPiece pieces[8];
    if (count > 8) std::abort();
    if (!re_->Match(re2::StringPiece(text.data(), text.size()), from, text.size(), re2::RE2::UNANCHORED, pieces,
                    count)) {
        return false;
    }
    for (int i = 0; i < count; ++i) groups[i] = std::string_view(pieces[i].data(), pieces[i].size());
    return true;
}

}  // namespace wirebrief

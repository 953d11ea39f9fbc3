#include "readers/xlsx/sheet_name.h"

#include <string>

#include "base/utf8.h"

namespace wirebrief::xlsx {

namespace {

std::size_t utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t at = 0; at < text.size();) {
        DecodedChar c = decodeUtf8(text, at);
        units += c.code > 0xFFFF ? 2 : 1;
        at += c.length;
    }
    return units;
}

}  // namespace

Status validateSheetName(std::string_view name) {
    if (name.empty()) return fail("the sheet name can not be blank");
    if (utf16Length(name) > kMaxSheetNameUnits) {
        return fail("the sheet name length exceeds the " + std::to_string(kMaxSheetNameUnits) +
                    " characters limit");
    }
    if (name.front() == '\'' || name.back() == '\'') {
        return fail("the first or last character of the sheet name can not be a single quote");
    }
    if (name.find_first_of(":\\/?*[]") != std::string_view::npos) {
        return fail("the sheet can not contain any of the characters :\\/?*[or]");
    }
    return success();
}

}  // namespace wirebrief::xlsx

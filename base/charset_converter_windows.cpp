#include "base/charset_converter.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <string_view>

#include "base/utf8.h"

namespace wirebrief {
namespace {

// How the bytes of a character are counted.
enum class Shape { kSingleByte, kDoubleByte, kGb18030, kUtf16Le, kUtf16Be };

struct Encoding {
    std::string_view name;  // iconv's
    UINT codePage;
    Shape shape;
};

// The encodings that the Windows API has under a code page. ISO-8859-10, -14 and -16 and the
// stateful ISO-2022-JP have none that converts piece by piece.
constexpr Encoding kEncodings[] = {
    {"IBM866", 866, Shape::kSingleByte},       {"ISO-8859-2", 28592, Shape::kSingleByte},
    {"ISO-8859-3", 28593, Shape::kSingleByte}, {"ISO-8859-4", 28594, Shape::kSingleByte},
    {"ISO-8859-5", 28595, Shape::kSingleByte}, {"ISO-8859-6", 28596, Shape::kSingleByte},
    {"ISO-8859-7", 28597, Shape::kSingleByte}, {"ISO-8859-8", 28598, Shape::kSingleByte},
    {"ISO-8859-13", 28603, Shape::kSingleByte}, {"ISO-8859-15", 28605, Shape::kSingleByte},
    {"KOI8-R", 20866, Shape::kSingleByte},     {"KOI8-U", 21866, Shape::kSingleByte},
    {"MACINTOSH", 10000, Shape::kSingleByte},  {"WINDOWS-874", 874, Shape::kSingleByte},
    {"CP1250", 1250, Shape::kSingleByte},      {"CP1251", 1251, Shape::kSingleByte},
    {"CP1252", 1252, Shape::kSingleByte},      {"CP1253", 1253, Shape::kSingleByte},
    {"CP1254", 1254, Shape::kSingleByte},      {"CP1255", 1255, Shape::kSingleByte},
    {"CP1256", 1256, Shape::kSingleByte},      {"CP1257", 1257, Shape::kSingleByte},
    {"CP1258", 1258, Shape::kSingleByte},      {"MAC-CYRILLIC", 10007, Shape::kSingleByte},
    {"GBK", 936, Shape::kDoubleByte},          {"GB18030", 54936, Shape::kGb18030},
    {"BIG5-HKSCS", 950, Shape::kDoubleByte},   {"EUC-JP", 20932, Shape::kDoubleByte},
    {"CP932", 932, Shape::kDoubleByte},        {"CP949", 949, Shape::kDoubleByte},
    {"UTF-16LE", 1200, Shape::kUtf16Le},       {"UTF-16BE", 1201, Shape::kUtf16Be},
};

// The bytes of the character at `in`: 0 when more input is needed to tell.
std::size_t characterLength(const Encoding& encoding, const unsigned char* in, std::size_t left) {
    switch (encoding.shape) {
    case Shape::kSingleByte:
        return 1;
    case Shape::kDoubleByte:
        if (!::IsDBCSLeadByteEx(encoding.codePage, in[0])) return 1;
        return left >= 2 ? 2 : 0;
    case Shape::kGb18030:
        if (in[0] < 0x80) return 1;
        if (left < 2) return 0;
        if (in[1] < 0x30 || in[1] > 0x39) return 2;
        return left >= 4 ? 4 : 0;
    case Shape::kUtf16Le:
    case Shape::kUtf16Be: {
        if (left < 2) return 0;
        const unsigned unit = encoding.shape == Shape::kUtf16Le ? in[0] | in[1] << 8 : in[0] << 8 | in[1];
        if (unit < 0xD800 || unit > 0xDBFF) return 2;
        return left >= 4 ? 4 : 0;
    }
    }
    return 1;
}

// The UTF-16 of one character: its units, 0 when the bytes are no character.
int decodeCharacter(const Encoding& encoding, const unsigned char* in, std::size_t length, wchar_t* units) {
    if (encoding.shape == Shape::kUtf16Le || encoding.shape == Shape::kUtf16Be) {
        const bool little = encoding.shape == Shape::kUtf16Le;
        const int count = static_cast<int>(length / 2);
        for (int i = 0; i < count; ++i) {
            units[i] = static_cast<wchar_t>(little ? in[2 * i] | in[2 * i + 1] << 8 : in[2 * i] << 8 | in[2 * i + 1]);
        }
        const bool high = units[0] >= 0xD800 && units[0] <= 0xDBFF;
        const bool low = units[count - 1] >= 0xDC00 && units[count - 1] <= 0xDFFF;
        if (count == 1 ? (high || low) : !low) return 0;
        return count;
    }
    return ::MultiByteToWideChar(encoding.codePage, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(in),
                                 static_cast<int>(length), units, 4);
}

// The UTF-8 of a character's UTF-16 units, a surrogate pair taken as one code point.
std::string utf8Of(const wchar_t* units, int count) {
    std::string utf8;
    for (int i = 0; i < count; ++i) {
        auto code = static_cast<char32_t>(units[i]);
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < count) {
            code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<char32_t>(units[++i]) - 0xDC00);
        }
        appendUtf8(utf8, code);
    }
    return utf8;
}

}  // namespace

std::optional<CharsetConverter> CharsetConverter::open(const char* from) {
    for (const Encoding& encoding : kEncodings) {
        if (encoding.name != from) continue;
        CPINFO info{};
        if (encoding.codePage < 1200 || encoding.codePage > 1201) {
            if (!::GetCPInfo(encoding.codePage, &info)) return std::nullopt;
        }
        return CharsetConverter(const_cast<Encoding*>(&encoding));
    }
    return std::nullopt;
}

CharsetConverter::~CharsetConverter() = default;

CharsetConverter::Stop CharsetConverter::convert(const char*& in, std::size_t& inLeft, char*& out, std::size_t& outLeft) {
    const Encoding& encoding = *static_cast<const Encoding*>(state_);
    while (inLeft > 0) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(in);
        const std::size_t length = characterLength(encoding, bytes, inLeft);
        if (length == 0) return Stop::kIncomplete;
        wchar_t units[4];
        const int count = decodeCharacter(encoding, bytes, length, units);
        if (count <= 0) return Stop::kInvalid;
        const std::string utf8 = utf8Of(units, count);
        if (utf8.size() > outLeft) return Stop::kOutputFull;
        std::memcpy(out, utf8.data(), utf8.size());
        out += utf8.size();
        outLeft -= utf8.size();
        in += length;
        inLeft -= length;
    }
    return Stop::kDone;
}

void CharsetConverter::finish(char*&, std::size_t&) {}

}  // namespace wirebrief

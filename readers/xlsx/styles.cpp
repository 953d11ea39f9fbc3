#include "readers/xlsx/styles.h"

#include <charconv>
#include <unordered_map>

#include "readers/xlsx/number_format.h"
#include "readers/xlsx/xml_stream.h"

namespace wirebrief::xlsx {

namespace {

std::optional<std::int64_t> wholeNumber(std::string_view text) {
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

class StylesHandler : public XmlHandler {
public:
    explicit StylesHandler(MemoryBudget& budget) : budget_(budget) {}

    void startElement(const XmlName& name, const XmlAttributes& attributes) override {
        ++depth_;
        if (depth_ == 2) {
            section_ = name.is(XmlNamespace::Spreadsheet, "numFmts")   ? Section::NumberFormats
                       : name.is(XmlNamespace::Spreadsheet, "cellXfs") ? Section::CellFormats
                                                                       : Section::Other;
            return;
        }
        if (depth_ != 3) return;
        if (section_ == Section::NumberFormats && name.is(XmlNamespace::Spreadsheet, "numFmt")) {
            std::optional<std::int64_t> id = wholeNumber(attributes.get("numFmtId").value_or(""));
            if (!id) return;
            std::string_view code = attributes.get("formatCode").value_or("");
            if (auto code16 = attributes.getAnyNamespace("formatCode16"); code16 && !code16->empty()) code = *code16;
            if (!budget_.take(code.size() + 64)) return exceeded();
            customCodes_[*id] = std::string(code);
        } else if (section_ == Section::CellFormats && name.is(XmlNamespace::Spreadsheet, "xf")) {
            if (!budget_.take(sizeof(std::int64_t))) return exceeded();
            formatIds_.push_back(wholeNumber(attributes.get("numFmtId").value_or("0")).value_or(0));
        }
    }

    void endElement(const XmlName&) override { --depth_; }

    CellStyles finish() {
        CellStyles styles;
        std::unordered_map<std::int64_t, std::int32_t> codeIndex;
        styles.cellFormats.reserve(formatIds_.size());
        for (std::int64_t id : formatIds_) {
            auto [known, added] = codeIndex.try_emplace(id, -1);
            if (added) {
                std::optional<std::string_view> code;
                if (auto custom = customCodes_.find(id); custom != customCodes_.end()) code = custom->second;
                else if (id >= 0 && id <= 0xFFFF) code = builtinFormatCode(static_cast<int>(id));
                if (code) {
                    known->second = static_cast<std::int32_t>(styles.codes.size());
                    styles.codes.push_back(CellFormat{std::string(*code), isGeneralCode(*code), *code == "@"});
                }
            }
            styles.cellFormats.push_back(known->second);
        }
        return styles;
    }

private:
    enum class Section { Other, NumberFormats, CellFormats };

    void exceeded() { stopWithError(MemoryBudget::exceededError()); }

    MemoryBudget& budget_;
    unsigned depth_ = 0;
    Section section_ = Section::Other;  // of the latest element at depth 2: the one around depth 3
    std::unordered_map<std::int64_t, std::string> customCodes_;
    std::vector<std::int64_t> formatIds_;
};

}  // namespace

const CellFormat* CellStyles::formatFor(std::optional<std::string_view> styleAttribute) const {
    if (!styleAttribute) return nullptr;
    std::optional<std::int64_t> index = wholeNumber(*styleAttribute);
    if (!index || *index <= 0 || static_cast<std::uint64_t>(*index) >= cellFormats.size()) return nullptr;
    std::int32_t code = cellFormats[static_cast<std::size_t>(*index)];
    return code < 0 ? nullptr : &codes[static_cast<std::size_t>(code)];
}

Result<CellStyles> readStyles(ZipPackage& package, const ZipEntry& entry, MemoryBudget& budget) {
    StylesHandler handler(budget);
    Status parsed = parseXmlPart(package, entry, handler);
    if (!parsed) return fail(parsed.error());
    return handler.finish();
}

}  // namespace wirebrief::xlsx

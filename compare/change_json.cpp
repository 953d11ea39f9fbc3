#include "compare/change_json.h"

#include <vector>

#include "base/text_buffer.h"
#include "base/utf8.h"
#include "compare/change_document.h"
#include "schematic/base64.h"

namespace wirebrief {
namespace {

constexpr unsigned kIndent = 2;

class JsonSink final : public ChangeSink {
public:
    void beginMapping(std::size_t size) override { open('{', size); }
    void endMapping() override { close('}'); }
    void beginList(std::size_t size) override { open('[', size); }
    void endList() override { close(']'); }

    void key(std::string_view text) override {
        separate();
        string(text);
        out_.append(": ");
        afterKey_ = true;
    }
    void text(std::string_view text) override {
        separate();
        string(text);
    }
    void boolean(bool value) override {
        separate();
        out_.append(value ? "true" : "false");
    }
    void count(uint64_t value) override {
        separate();
        out_.append(std::to_string(value));
    }

    std::string take() {
        out_.push('\n');
        return std::string(out_.view());
    }

private:
    struct Level {
        std::size_t written = 0;
        bool empty = false;
    };

    // Before a value: after a key, nothing; in a list or at the top, a new line (and a comma
    // after an earlier item).
    void separate() {
        if (afterKey_) {
            afterKey_ = false;
            return;
        }
        if (levels_.empty()) return;
        Level& level = levels_.back();
        if (level.written++ > 0) out_.push(',');
        newLine(levels_.size());
    }

    void open(char bracket, std::size_t size) {
        separate();
        out_.push(bracket);
        levels_.push_back({0, size == 0});
    }

    void close(char bracket) {
        const Level level = levels_.back();
        levels_.pop_back();
        if (level.written > 0) newLine(levels_.size());
        out_.push(bracket);
    }

    // Key and value are one entry: a key counts as the item, its value does not.
    void newLine(std::size_t depth) {
        out_.push('\n');
        for (std::size_t i = 0; i < depth * kIndent; ++i) out_.push(' ');
    }

    void string(std::string_view text) {
        out_.push('"');
        if (!isValidUtf8(text)) {
            char* o = out_.room(base64Length(text.size()));
            out_.commit(writeBase64(o, text));
            out_.push('"');
            return;
        }
        static constexpr char kHex[] = "0123456789abcdef";
        for (const char c : text) {
            const auto b = static_cast<unsigned char>(c);
            switch (c) {
                case '"': out_.append("\\\""); break;
                case '\\': out_.append("\\\\"); break;
                case '\n': out_.append("\\n"); break;
                case '\r': out_.append("\\r"); break;
                case '\t': out_.append("\\t"); break;
                case '\b': out_.append("\\b"); break;
                case '\f': out_.append("\\f"); break;
                default:
                    if (b < 0x20 || b == 0x7F) {
                        out_.append("\\u00");
                        out_.push(kHex[b >> 4]);
                        out_.push(kHex[b & 15]);
                    } else {
                        out_.push(c);
                    }
            }
        }
        out_.push('"');
    }

    TextBuffer out_;
    std::vector<Level> levels_;
    bool afterKey_ = false;
};

}  // namespace

std::string changeDocumentJson(const BriefChanges& changes) {
    JsonSink sink;
    writeChangeDocument(changes, sink);
    return sink.take();
}

}  // namespace wirebrief

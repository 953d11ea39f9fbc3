#include "compare/change_yaml.h"

#include <cstring>
#include <vector>

#include "base/text_buffer.h"
#include "compare/change_document.h"
#include "schematic/yaml_scalar.h"

namespace wirebrief {
namespace {

constexpr unsigned kKeyStep = 4;   // a mapping's keys, or a list's "-", right of their key
constexpr unsigned kItemStep = 2;  // a list item's block lines, right of its "-"

class YamlSink final : public ChangeSink {
public:
    void beginMapping(std::size_t size) override { beginCollection(size, false); }
    void endMapping() override { levels_.pop_back(); }
    void beginList(std::size_t size) override { beginCollection(size, true); }
    void endList() override { levels_.pop_back(); }

    void key(std::string_view text) override {
        const unsigned column = levels_.back().column;
        const ScalarStyle style = chooseScalarStyle(text);
        explicitKey_ = needsExplicitKey(text, style);
        keyColumn_ = column;
        char* o = out_.room(2 * column + scalarRoom(text, column, kKeyStep) + 4);
        o = startLine(o, column);
        if (explicitKey_) {
            *o++ = '?';
            *o++ = ' ';
        }
        o = writeScalar(o, text, style, column, kKeyStep);
        if (explicitKey_) {
            if (!isBlockStyle(style)) *o++ = '\n';
            o = spaces(o, column);
        }
        *o++ = ':';
        out_.commit(o);
    }

    void text(std::string_view text) override {
        const ScalarStyle style = chooseScalarStyle(text);
        const Level& level = levels_.back();
        if (level.list) {
            char* o = out_.room(level.column + scalarRoom(text, level.column, kItemStep) + 3);
            o = startLine(o, level.column);
            *o++ = '-';
            *o++ = ' ';
            o = writeScalar(o, text, style, level.column, kItemStep);
            if (!isBlockStyle(style)) *o++ = '\n';
            out_.commit(o);
            return;
        }
        char* o = out_.room(scalarRoom(text, keyColumn_, kKeyStep) + 2);
        *o++ = ' ';
        o = writeScalar(o, text, style, keyColumn_, kKeyStep);
        if (!isBlockStyle(style)) *o++ = '\n';
        out_.commit(o);
    }

    void boolean(bool value) override { out_.append(value ? " true\n" : " false\n"); }

    void count(uint64_t value) override {
        out_.push(' ');
        out_.append(std::to_string(value));
        out_.push('\n');
    }

    std::string take() const { return std::string(out_.view()); }

private:
    struct Level {
        unsigned column;  // of the keys, or of the "-" of the items
        bool list;
    };

    void beginCollection(std::size_t size, bool list) {
        if (levels_.empty()) {
            if (size == 0) out_.append(list ? "[]\n" : "{}\n");
            levels_.push_back({0, list});
            return;
        }
        if (size == 0) {
            out_.append(list ? " []\n" : " {}\n");
        } else if (explicitKey_) {
            // The collection begins on the ":" line, where it would stand under a short key.
            char* o = out_.room(kKeyStep);
            out_.commit(spaces(o, kKeyStep - 1));
            onColonLine_ = true;
        } else {
            out_.push('\n');
        }
        levels_.push_back({keyColumn_ + kKeyStep, list});
    }

    static char* spaces(char* o, unsigned count) {
        std::memset(o, ' ', count);
        return o + count;
    }

    // Starts a line at `column`, unless the line is the ":" line of an explicit key whose
    // collection begins on it.
    char* startLine(char* o, unsigned column) {
        if (onColonLine_) {
            onColonLine_ = false;
            return o;
        }
        return spaces(o, column);
    }

    TextBuffer out_;
    std::vector<Level> levels_;
    unsigned keyColumn_ = 0;
    bool explicitKey_ = false;
    bool onColonLine_ = false;
};

}  // namespace

std::string changeDocumentYaml(const BriefChanges& changes) {
    YamlSink sink;
    writeChangeDocument(changes, sink);
    return sink.take();
}

}  // namespace wirebrief

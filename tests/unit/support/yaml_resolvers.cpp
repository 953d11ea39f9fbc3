#include "unit/support/yaml_resolvers.h"

#include <re2/re2.h>

#include <string_view>

namespace wirebrief::testing {
namespace {

// Python's re.match with a pattern that ends in "$" also matches before a last line feed, but a
// plain scalar never ends with one (a reader drops the line breaks at the end of a plain scalar),
// so the resolvers only ever see texts without it: the whole text must match.
bool pythonMatch(const RE2& pattern, const std::string& text) { return RE2::FullMatch(text, pattern); }

// A Python reader looks up its resolvers by the text's first character; these are the
// characters each resolver is registered under (the empty text under "").
bool firstIn(const std::string& text, std::string_view firsts) {
    return !text.empty() && firsts.find(text[0]) != std::string_view::npos;
}

const std::string kTimestamp =
    "[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]"
    "|[0-9][0-9][0-9][0-9]-[0-9][0-9]?-[0-9][0-9]?"
    "(?:[Tt]|[ \\t]+)[0-9][0-9]?"
    ":[0-9][0-9]:[0-9][0-9](?:\\.[0-9]*)?"
    "(?:[ \\t]*(?:Z|[-+][0-9][0-9]?(?::[0-9][0-9])?))?";

}  // namespace

bool resolvedByPyYaml(const std::string& text) {
    static const RE2 kBool("yes|Yes|YES|no|No|NO|true|True|TRUE|false|False|FALSE|on|On|ON|off|Off|OFF");
    static const RE2 kFloat(
        "[-+]?(?:[0-9][0-9_]*)\\.[0-9_]*(?:[eE][-+][0-9]+)?"
        "|\\.[0-9][0-9_]*(?:[eE][-+][0-9]+)?"
        "|[-+]?[0-9][0-9_]*(?::[0-5]?[0-9])+\\.[0-9_]*"
        "|[-+]?\\.(?:inf|Inf|INF)"
        "|\\.(?:nan|NaN|NAN)");
    static const RE2 kInt(
        "[-+]?0b[0-1_]+"
        "|[-+]?0[0-7_]+"
        "|[-+]?(?:0|[1-9][0-9_]*)"
        "|[-+]?0x[0-9a-fA-F_]+"
        "|[-+]?[1-9][0-9_]*(?::[0-5]?[0-9])+");
    static const RE2 kMerge("<<");
    static const RE2 kNull("~|null|Null|NULL|");
    static const RE2 kTimestampPattern(kTimestamp);
    static const RE2 kValue("=");
    if (text.empty()) return true;  // null
    return (firstIn(text, "yYnNtTfFoO") && pythonMatch(kBool, text)) ||
           (firstIn(text, "-+0123456789.") && pythonMatch(kFloat, text)) ||
           (firstIn(text, "-+0123456789") && pythonMatch(kInt, text)) ||
           (firstIn(text, "<") && pythonMatch(kMerge, text)) ||
           (firstIn(text, "~nN") && pythonMatch(kNull, text)) ||
           (firstIn(text, "0123456789") && pythonMatch(kTimestampPattern, text)) ||
           (firstIn(text, "=") && pythonMatch(kValue, text));
}

bool resolvedByRuamelYaml12(const std::string& text) {
    static const RE2 kBool("true|True|TRUE|false|False|FALSE");
    static const RE2 kFloat(
        "[-+]?(?:[0-9][0-9_]*)\\.[0-9_]*(?:[eE][-+]?[0-9]+)?"
        "|[-+]?(?:[0-9][0-9_]*)(?:[eE][-+]?[0-9]+)"
        "|[-+]?\\.[0-9_]+(?:[eE][-+][0-9]+)?"
        "|[-+]?\\.(?:inf|Inf|INF)"
        "|\\.(?:nan|NaN|NAN)");
    static const RE2 kInt(
        "[-+]?0b[0-1_]+"
        "|[-+]?0o?[0-7_]+"
        "|[-+]?[0-9_]+"
        "|[-+]?0x[0-9a-fA-F_]+");
    static const RE2 kMerge("<<");
    static const RE2 kNull("~|null|Null|NULL|");
    static const RE2 kTimestampPattern(kTimestamp);
    static const RE2 kValue("=");
    if (text.empty()) return true;
    return (firstIn(text, "tTfF") && pythonMatch(kBool, text)) ||
           (firstIn(text, "-+0123456789.") && pythonMatch(kFloat, text)) ||
           (firstIn(text, "-+0123456789") && pythonMatch(kInt, text)) ||
           (firstIn(text, "<") && pythonMatch(kMerge, text)) ||
           (firstIn(text, "~nN") && pythonMatch(kNull, text)) ||
           (firstIn(text, "0123456789") && pythonMatch(kTimestampPattern, text)) ||
           (firstIn(text, "=") && pythonMatch(kValue, text));
}

// js-yaml tries every implicit type on every plain scalar; its int type is a function, written
// here as the pattern it accepts (digits and "_", never "_" last, "0_" not decimal).
bool resolvedByJsYaml(const std::string& text) {
    static const RE2 kNull("~|null|Null|NULL");
    static const RE2 kBool("true|True|TRUE|false|False|FALSE");
    static const RE2 kInt(
        "[-+]?(?:0b[01_]*[01]|0x[0-9a-fA-F_]*[0-9a-fA-F]|0o[0-7_]*[0-7]"
        "|0|0[0-9](?:[0-9_]*[0-9])?|[1-9](?:[0-9_]*[0-9])?)");
    static const RE2 kFloat(
        "[-+]?(?:[0-9][0-9_]*)(?:\\.[0-9_]*)?(?:[eE][-+]?[0-9]+)?"
        "|\\.[0-9_]+(?:[eE][-+]?[0-9]+)?"
        "|[-+]?\\.(?:inf|Inf|INF)"
        "|\\.(?:nan|NaN|NAN)");
    static const RE2 kTimestampPattern(kTimestamp);
    static const RE2 kMerge("<<");
    return RE2::FullMatch(text, kNull) || RE2::FullMatch(text, kBool) || RE2::FullMatch(text, kInt) ||
           (RE2::FullMatch(text, kFloat) && text.back() != '_') || RE2::FullMatch(text, kTimestampPattern) ||
           RE2::FullMatch(text, kMerge);
}

bool resolvedByAReader(const std::string& text) {
    return resolvedByPyYaml(text) || resolvedByRuamelYaml12(text) || resolvedByJsYaml(text);
}

}  // namespace wirebrief::testing

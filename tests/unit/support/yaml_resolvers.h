#pragma once
// What YAML readers make of a plain scalar: whether their implicit resolvers match the text, as
// the readers' own regular expressions (and js-yaml's resolve functions) say, written out here
// with RE2 independently of the writer. A match means the reader does not give the text back as
// a string: it builds a number, a date, a null, a boolean or a merge key, or fails.
//
// The readers: PyYAML's SafeLoader (YAML 1.1, resolver.py), ruamel.yaml's safe loader (YAML 1.2,
// its VersionedResolver for 1.2) and js-yaml's default schema (null, bool, int, float,
// timestamp, merge).

#include <string>

namespace wirebrief::testing {

bool resolvedByPyYaml(const std::string& text);
bool resolvedByRuamelYaml12(const std::string& text);
bool resolvedByJsYaml(const std::string& text);

// Any of the three.
bool resolvedByAReader(const std::string& text);

}  // namespace wirebrief::testing

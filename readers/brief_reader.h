#pragma once
// Reads a document that wirebrief wrote back into a Brief (compare/brief.h), with libyaml's
// event parser: every presentation the writer uses (plain, single-quoted, double-quoted with
// escapes, literal blocks, explicit keys, "!!binary" keys and values, decoded to their bytes)
// and any other presentation of the same content.
//
// A document that is not YAML, or is YAML but not a brief, is an error whose text names the
// document, the line, the path of keys where it went wrong and what was expected there:
//   old.yaml:12: components/R1/pins: expected a mapping of pin keys to net names, found a list
//   old.yaml:3: not YAML: mapping values are not allowed in this context
// A brief is a mapping of "components" (designator -> record of "desc", "id", "internal_id"
// texts, "depop" true or false, "pins" mapping pin keys to net names) and "nets" (name -> list
// of pin references). Keys are unique in each mapping. Plain scalars stand for their text
// wherever a text is expected; the tags "!!str" and "!!binary" are accepted, no other, and no
// alias.

#include <string>
#include <string_view>

#include "base/file_read.h"
#include "base/result.h"
#include "compare/brief.h"

namespace wirebrief {

// Reads the brief in `content`; `name` stands for the document in error texts. Memory running
// out is the error "NAME: out of memory".
Result<Brief> readBrief(std::string_view name, FileContent content);

// Reads the file at `path` whole, then its brief. An unreadable file is the error of
// readWholeFile ("open PATH: reason", "read PATH: reason").
Result<Brief> readBriefFile(const std::string& path);

}  // namespace wirebrief

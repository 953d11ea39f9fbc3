#include "schematic/yaml_document.h"

namespace wirebrief {

// Placeholder until the writer lands.
std::string writeSchematicDocument(const Schematic&) { return "components: {}\nnets: {}\n"; }

}  // namespace wirebrief

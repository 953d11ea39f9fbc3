#include "schematic/document_order.h"

#include "schematic/key_order.h"

namespace wirebrief {

std::vector<uint32_t> partsInDocumentOrder(const PartTable& parts) { return keyOrderPermutation(parts.designators()); }

std::vector<uint32_t> netsInDocumentOrder(const NetTable& nets) { return keyOrderPermutation(nets.names()); }

DocumentOrder documentOrderOf(const PartTable& parts, const NetTable& nets) {
    return DocumentOrder{partsInDocumentOrder(parts), netsInDocumentOrder(nets)};
}

}  // namespace wirebrief

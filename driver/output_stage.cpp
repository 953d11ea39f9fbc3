#include "driver/output_stage.h"

#include <new>
#include <string>

#include "base/console.h"
#include "base/file_write.h"
#include "schematic/merge.h"
#include "schematic/yaml_document.h"

namespace wirebrief {

int runOutputStage(const PartTable&, const PinNameTable& pinNames, const NetTable& nets,
                   PinAssignment&& assignment, std::string_view variant, std::string_view projectName) {
    const std::string directory = "outputs";
    if (Status made = createOutputDirectory(directory); !made) {
        logLine("Failed to create outputs directory: " + made.error());
        return 1;
    }

    int status = 0;
    const std::string path = directory + "/" + std::string(variant) + "-wirebrief-" + std::string(projectName) + ".yaml";
    std::string document;
    bool serialised = false;
    try {
        Schematic schematic = [&] {
            PinAssignment merged = std::move(assignment);  // freed as soon as the merge is done
            return mergeSchematic(merged, pinNames, nets, variant);
        }();
        document = writeSchematicDocument(schematic);
        serialised = true;
    } catch (const std::bad_alloc&) {
        logLine("YAML Error for variant " + std::string(variant) + ": out of memory");
        status = 1;
    }
    if (serialised) {
        if (Status written = replaceFile(path, document); !written) {
            logLine("Write Error for variant " + std::string(variant) + ": " + written.error());
            status = 1;
        } else {
            writeOut("Generated: " + path + "\n");
        }
    }
    writeOut("-----------------------------------\n");
    return status;
}

}  // namespace wirebrief

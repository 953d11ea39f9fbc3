#include "driver/output_stage.h"

#include <new>
#include <string>

#include "base/console.h"
#include "base/directory.h"
#include "base/file_write.h"
#include "base/out_of_memory.h"
#include "schematic/merge.h"
#include "schematic/yaml_document.h"

namespace wirebrief {

int runOutputStage(const RunTables& tables, PinAssignment&& assignment, Variant variant, std::string_view projectName,
                   const Loop& loop) {
    const std::string directory = "outputs";
    if (Status made = createDirectories(directory); !made) {
        logLine({"Failed to create outputs directory: ", made.error()});
        return 1;
    }
    const std::string_view name = variantName(variant);
    int status = 0;
    try {
        const std::string path = directory + "/" + std::string(name) + "-wirebrief-" + std::string(projectName) + ".yaml";
        const Schematic schematic =
            mergeSchematic(tables.Parts, tables.PinNames, tables.Nets, std::move(assignment), tables.Order, variant, loop);
        auto file = FileReplacement::open(path);
        Status written = file ? writeSchematicDocument(schematic, [&](std::string_view piece) { return file->write(piece); }, loop)
                              : fail(file.error());
        if (written) written = file->commit();
        if (!written) {
            logLine({"Write Error for variant ", name, ": ", written.error()});
            status = 1;
        } else {
            writeOut("Generated: " + path + "\n");
        }
    } catch (const std::bad_alloc&) {
        // Whatever was written goes with the replacement's temporary file.
        logLine({"YAML Error for variant ", name, ": ", kOutOfMemory});
        status = 1;
    }
    writeOut("-----------------------------------\n");
    return status;
}

}  // namespace wirebrief

#include "driver/diff_run.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/console.h"
#include "base/out_of_memory.h"
#include "base/parallel.h"
#include "base/program_arguments.h"
#include "compare/brief_diff.h"
#include "compare/change_json.h"
#include "compare/change_yaml.h"
#include "driver/diff_options.h"
#include "readers/brief_reader.h"

namespace wirebrief {
namespace {

constexpr int kSame = 0;
constexpr int kDiffer = 1;
constexpr int kTrouble = 2;

int trouble(const std::string& reason, bool withUsage = false) {
    writeErr("wirebrief-diff: " + reason + "\n" + (withUsage ? diffUsage() : ""));
    return kTrouble;
}

// Reads both documents, each on a thread of its own where there are two.
Result<std::pair<Brief, Brief>> readBoth(const std::string& oldPath, const std::string& newPath) {
    std::optional<Result<Brief>> before, after;
    const std::function<void()> tasks[] = {
        [&] { before.emplace(readBriefFile(oldPath)); },
        [&] { after.emplace(readBriefFile(newPath)); },
    };
    runTasks(tasks);
    if (!*before) return fail(before->error());
    if (!*after) return fail(after->error());
    return std::pair<Brief, Brief>(std::move(*before).value(), std::move(*after).value());
}

int compare(const DiffOptions& options) {
    const std::string& oldPath = options.operands[0];
    const std::string& newPath = options.operands[1];
    auto briefs = readBoth(oldPath, newPath);
    if (!briefs) return trouble(briefs.error());
    const BriefChanges changes = compareBriefs(briefs->first, briefs->second);
    const int status = changes.empty() ? kSame : kDiffer;
    if (options.brief) {
        if (status == kDiffer) writeOut("Files " + oldPath + " and " + newPath + " differ\n");
        return status;
    }
    writeOut(options.json ? changeDocumentJson(changes) : changeDocumentYaml(changes));
    return status;
}

int run(const std::vector<std::string>& args) {
    auto options = parseDiffOptions(args);
    if (!options) return trouble(options.error(), true);
    if (options->version) {
        writeOut("wirebrief-diff (" WIREBRIEF_VERSION ")\n");
        return kSame;
    }
    if (options->help) {
        writeOut(diffUsage());
        return kSame;
    }
    if (options->operands.size() != 2) {
        return trouble("expected two documents, OLD and NEW, found " + std::to_string(options->operands.size()), true);
    }
    return compare(options.value());
}

}  // namespace

int runWirebriefDiff(int argc, char** argv) {
    try {
        return run(programArguments(argc, argv));
    } catch (const std::bad_alloc&) {
        writeErr("wirebrief-diff: out of memory\n");
        return kTrouble;
    }
}

}  // namespace wirebrief

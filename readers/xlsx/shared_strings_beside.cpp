#include "readers/xlsx/shared_strings_beside.h"

#include <exception>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include "base/parallel.h"

namespace wirebrief::xlsx {

Status readBesideSharedStrings(std::string_view archive, ZipPackage& package, const ZipEntry& entry,
                               MemoryBudget& budget, SharedStrings& strings, const std::function<Status()>& readSheet) {
    std::unique_ptr<ZipPackage> second;
    if (threadCount() > 1) {
        if (auto opened = ZipPackage::open(archive)) second = std::move(opened).value();
    }
    if (!second) {
        Status read = readSharedStringsInto(strings, package, entry, budget);
        return read ? readSheet() : read;
    }

    strings.fillBeside();
    Status stringsRead = success();
    std::exception_ptr stringsThrew;
    auto fill = [&] {
        try {
            stringsRead = readSharedStringsInto(strings, *second, second->entries()[entry.index], budget);
        } catch (...) {
            stringsThrew = std::current_exception();
        }
        strings.finish();
    };
    Status sheetRead = success();
    std::exception_ptr sheetThrew;
    {
        std::optional<std::jthread> filler;
        try {
            filler.emplace(fill);
        } catch (const std::system_error&) {
            fill();  // no thread: the strings first
        }
        try {
            sheetRead = readSheet();
        } catch (...) {
            sheetThrew = std::current_exception();
        }
    }  // the strings are complete
    if (stringsThrew) std::rethrow_exception(stringsThrew);
    if (!stringsRead) return stringsRead;
    if (sheetThrew) std::rethrow_exception(sheetThrew);
    return sheetRead;
}

}  // namespace wirebrief::xlsx

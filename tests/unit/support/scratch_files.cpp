// The parts of the workbook builder that write files: each test gets directories of its own,
// named after it. Kept apart from workbook_builder.cpp so that the rest of the builder needs no
// GoogleTest (the fuzz targets use it too).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "unit/support/workbook_builder.h"

namespace wirebrief::testing {

std::string WorkbookBuilder::write(std::string_view fileName) const { return writeScratchFile(fileName, bytes()); }

std::string scratchDirectory() {
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "scratch";
    std::replace(name.begin(), name.end(), '/', '_');
    std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) /
                                ("wirebrief-" + std::to_string(::getpid()) + "-" + name + "-" +
                                 std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

std::string writeScratchFile(std::string_view fileName, std::string_view bytes) {
    std::string path = scratchDirectory() + "/" + std::string(fileName);
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

}  // namespace wirebrief::testing

// The platform layer (base/): the same contract on every system, the error texts included. Built
// into the unit tests on Linux and, with MinGW-w64, into wirebrief_platform_tests, which runs
// under Wine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/charset_converter.h"
#include "base/directory.h"
#include "base/file_read.h"
#include "base/file_write.h"
#include "base/local_time.h"
#include "base/memory_block.h"
#include "base/parallel.h"
#include "base/path_separators.h"
#include "base/processors.h"

namespace wirebrief {
namespace {

namespace fs = std::filesystem;

// A path made from plain char text is read in the system's own encoding, which on Windows need not
// be UTF-8. Going through char8_t makes it UTF-8 everywhere.
fs::path pathOf(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string utf8Of(const fs::path& path) {
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}

// A directory of the test's own, emptied first; its path in UTF-8 with "/" separators.
std::string scratchDirectory() {
    // This is null outside a running test, so call the function only from a test body. The name
    // leaves out the suite, so tests that use a scratch directory need distinct names across
    // suites.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const fs::path dir = fs::temp_directory_path() / (std::string("wirebrief-platform-") + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    return utf8Of(dir);
}

void writeBytes(const std::string& path, std::string_view bytes) {
    // Binary mode keeps Windows from turning "\n" into "\r\n", which would spoil the comparison
    // byte by byte.
    std::ofstream out(pathOf(path), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readBytes(const std::string& path) {
    std::ifstream in(pathOf(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Counts files and directories directly inside dir, without going deeper. The tests use it to
// notice temporary files left behind.
std::size_t entriesIn(const std::string& dir) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(pathOf(dir)), fs::directory_iterator()));
}

TEST(PlatformFiles, ReadWholeFileGivesTheBytesAsTheyAre) {
    const std::string dir = scratchDirectory();
    // A Unicode name; line ends, NUL and bytes that are no UTF-8 stay as they are.
    const std::string bytes = std::string("*PART*\r\nR1 RES\n\0\xFF\x80 end", 21);
    struct Case {
        std::string name;
        std::string bytes;
    };
    // The name is split after \x9C because a hex escape takes in all hex digits that follow, and
    // "b" and "e" are such digits.
    for (const Case& c : {Case{"Platine-\xC3\x9C" "berarbeitung.asc", bytes}, Case{"empty.asc", ""},
                          Case{"large.asc", std::string((std::size_t{3} << 20) + 7, 'x')}}) {
        writeBytes(dir + "/" + c.name, c.bytes);
        auto content = readWholeFile(dir + "/" + c.name);
        ASSERT_TRUE(content) << content.error();
        EXPECT_EQ(content->text(), c.bytes) << c.name;
    }
}

TEST(PlatformFiles, ReadErrorsUseTheSameWordsOnEverySystem) {
    const std::string dir = scratchDirectory();
    auto missing = readWholeFile(dir + "/missing.asc");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "open " + dir + "/missing.asc: no such file or directory");
    // Windows has separate error codes for a missing file and a missing parent directory, but both
    // must give the same words here.
    auto noParent = readWholeFile(dir + "/none/missing.asc");
    ASSERT_FALSE(noParent);
    EXPECT_EQ(noParent.error(), "open " + dir + "/none/missing.asc: no such file or directory");
    auto directory = readWholeFile(dir);
    ASSERT_FALSE(directory);
    // A directory is reported under "read", whereas a missing path is reported under "open".
    EXPECT_EQ(directory.error(), "read " + dir + ": is a directory");
}

TEST(PlatformFiles, ReplacementTakesThePlaceOfTheFileOnlyWhenCommitted) {
    const std::string dir = scratchDirectory();
    const std::string path = dir + "/show-wirebrief-\xC3\xBC.yaml";
    ASSERT_TRUE(replaceFile(path, "first\n"));
    EXPECT_EQ(readBytes(path), "first\n");
    ASSERT_TRUE(replaceFile(path, "second\nin two\n"));
    EXPECT_EQ(readBytes(path), "second\nin two\n");
    {
        // The replacement goes out of scope without a commit, so its text must vanish and the
        // target must keep its old content.
        auto replacement = FileReplacement::open(path);
        ASSERT_TRUE(replacement) << replacement.error();
        ASSERT_TRUE(replacement->write("never committed\n"));
    }
    EXPECT_EQ(readBytes(path), "second\nin two\n");
    EXPECT_EQ(entriesIn(dir), 1u) << "a temporary file was left behind";
}

TEST(PlatformFiles, ReplacementErrorsNameTheTarget) {
    const std::string dir = scratchDirectory();
    ASSERT_TRUE(createDirectories(dir + "/taken.yaml"));
    Status overDirectory = replaceFile(dir + "/taken.yaml", "text\n");
    ASSERT_FALSE(overDirectory);
    // The failure comes at the last step, when the new text is to take the place of a directory.
    // The message names the target and not the temporary file.
    EXPECT_EQ(overDirectory.error(), "rename " + dir + "/taken.yaml: is a directory");
    Status noDirectory = replaceFile(dir + "/none/x.yaml", "text\n");
    ASSERT_FALSE(noDirectory);
    EXPECT_EQ(noDirectory.error(), "open " + dir + "/none/x.yaml: no such file or directory");
    // Only the directory made above is left, so the failed rename has also removed its temporary
    // file.
    EXPECT_EQ(entriesIn(dir), 1u);
}

TEST(PlatformFiles, DirectoriesAreMadeWithTheirParents) {
    const std::string dir = scratchDirectory();
    ASSERT_TRUE(createDirectories(dir + "/a/b/c"));
    EXPECT_TRUE(fs::is_directory(pathOf(dir + "/a/b/c")));
    // A directory that already exists counts as success. Only something else in its place is an
    // error.
    EXPECT_TRUE(createDirectories(dir + "/a/b"));
    writeBytes(dir + "/file", "x");
    Status inTheWay = createDirectories(dir + "/file");
    ASSERT_FALSE(inTheWay);
    EXPECT_EQ(inTheWay.error(), "mkdir " + dir + "/file: not a directory");
}

TEST(PlatformMemory, BlocksOfEverySizeAreWritableAndLaidOnHugePages) {
    // The sizes go from a single byte to 5 MiB and 3 bytes, an odd size that has to be rounded up.
    for (std::size_t size : {std::size_t{1}, std::size_t{4096}, std::size_t{2} << 20, (std::size_t{5} << 20) + 3}) {
        MemoryBlock block(size);
        ASSERT_GE(block.size(), size);
        EXPECT_EQ(block.size(), blockSize(size));
        block.data()[0] = 1;
        // The last byte of the rounded size is written, not just the last one asked for, because
        // callers may use all of size().
        block.data()[block.size() - 1] = 2;
        // Only blocks of at least one huge page have to start on a huge page boundary.
        if (size >= kHugePageBytes) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.data()) % kHugePageBytes, 0u);
        }
        MemoryBlock moved = std::move(block);
        // The mark written before the move has to be found through the new owner.
        EXPECT_EQ(moved.data()[moved.size() - 1], 2);
    }
}

TEST(PlatformProcessors, TheThreadCountFollowsTheAffinity) {
    const unsigned allowed = allowedProcessorCount();
    EXPECT_GE(allowed, 1u);
    // The thread count is capped at 64: 8 allowed processors give 8 threads, 128 give 64.
    EXPECT_EQ(threadCount(), std::min(allowed, 64u));
}

TEST(PlatformConsole, TheLocalTimeStampHasTheLoggersShape) {
    char stamp[kLocalTimeStampBytes];
    const std::string text(stamp, formatLocalTimeStamp(stamp));
    // The date takes 10 characters, the time 8, and a space follows each of them.
    ASSERT_EQ(text.size(), 20u) << text;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // In this template "0" stands for any digit, while the other characters must match
        // exactly.
        const char expected = std::string_view("0000/00/00 00:00:00 ")[i];
        if (expected == '0') {
            EXPECT_TRUE(text[i] >= '0' && text[i] <= '9') << text;
        } else {
            EXPECT_EQ(text[i], expected) << text;
        }
    }
}

TEST(PlatformPaths, SlashSeparatesDirectoriesEverywhere) {
    // A system may have further separators, so the test asks only that "/" is among them.
    EXPECT_NE(directorySeparators().find('/'), std::string_view::npos);
}

// The converter advances the pointers and counts it is given, so the distance out has moved is the
// length of the output. What was converted before an early stop is returned too. The result must
// fit into 64 bytes.
std::string convert(CharsetConverter& converter, std::string_view input, CharsetConverter::Stop expected) {
    const char* in = input.data();
    std::size_t inLeft = input.size();
    char buffer[64];
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    EXPECT_EQ(converter.convert(in, inLeft, out, outLeft), expected);
    return std::string(buffer, static_cast<std::size_t>(out - buffer));
}

TEST(PlatformCharsets, CodePagesAndUtf16BecomeUtf8) {
    using Stop = CharsetConverter::Stop;
    auto cp1252 = CharsetConverter::open("CP1252");
    ASSERT_TRUE(cp1252);
    EXPECT_EQ(convert(*cp1252, "\x80 caf\xE9", Stop::kDone), "\xE2\x82\xAC caf\xC3\xA9");
    auto utf16 = CharsetConverter::open("UTF-16LE");
    ASSERT_TRUE(utf16);
    // The length is given because the text contains a NUL. Low bytes come first, so AC 20 is
    // U+20AC, the euro sign, which takes three bytes in UTF-8.
    EXPECT_EQ(convert(*utf16, std::string_view("A\0\xAC\x20", 4), Stop::kDone), "A\xE2\x82\xAC");
    // 3D D8 is 0xD83D, the first half of a surrogate pair. More input could complete it, so this
    // is incomplete and not invalid.
    EXPECT_EQ(convert(*utf16, std::string_view("A\0\x3D\xD8", 4), Stop::kIncomplete), "A");
    // 00 DC is 0xDC00, a second half with no first half before it, which no further input can
    // mend. The half left over from the call above must not be joined to it.
    EXPECT_EQ(convert(*utf16, std::string_view("A\0\x00\xDC", 4), Stop::kInvalid), "A");
    EXPECT_FALSE(CharsetConverter::open("NO-SUCH-ENCODING"));
}

}  // namespace
}  // namespace wirebrief

#include "base/console.h"

#include <windows.h>

#include <cstring>

#include "base/file_descriptor.h"
#include "base/local_time.h"

namespace wirebrief {
namespace {

// The bytes go out as they are: no line-end translation. A console window shows UTF-8 when its
// output code page says so, which the program sets at its start (programArguments).
void writeTo(DWORD stream, std::string_view text) {
    const HANDLE handle = ::GetStdHandle(stream);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
    (void)writeAll(reinterpret_cast<NativeFile>(handle), text);
}

}  // namespace

// A closed or full stream leaves nothing sensible to report to: its error is dropped.
void writeOut(std::string_view text) { writeTo(STD_OUTPUT_HANDLE, text); }

void writeErr(std::string_view text) { writeTo(STD_ERROR_HANDLE, text); }

// The line goes out in one write when it fits a line of the stack; a longer one piece by piece.
void logLine(std::initializer_list<std::string_view> message) {
    constexpr std::size_t kMostPieces = 8;
    char line[4096];
    std::size_t length = formatLocalTimeStamp(line);
    std::string_view pieces[kMostPieces];
    std::size_t count = 0;
    std::string_view last;
    for (std::string_view piece : message) {
        if (piece.empty()) continue;
        if (count == kMostPieces) break;
        pieces[count++] = piece;
        last = piece;
    }
    const bool addBreak = last.empty() || last.back() != '\n';
    std::size_t total = length + (addBreak ? 1 : 0);
    for (std::size_t i = 0; i < count; ++i) total += pieces[i].size();
    if (total > sizeof line) {
        writeErr(std::string_view(line, length));
        for (std::size_t i = 0; i < count; ++i) writeErr(pieces[i]);
        if (addBreak) writeErr("\n");
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        std::memcpy(line + length, pieces[i].data(), pieces[i].size());
        length += pieces[i].size();
    }
    if (addBreak) line[length++] = '\n';
    writeErr(std::string_view(line, length));
}

}  // namespace wirebrief

#include "base/console.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "base/file_descriptor.h"
#include "base/local_time.h"

namespace wirebrief {
namespace {

// A console window takes its text as UTF-16, whatever its code page: converted on the stack, in
// pieces cut between characters.
void writeConsole(HANDLE console, std::string_view text) {
    constexpr std::size_t kPieceBytes = 1024;
    wchar_t wide[kPieceBytes];
    while (!text.empty()) {
        std::size_t size = std::min(text.size(), kPieceBytes);
        while (size < text.size() && size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) --size;
        if (size == 0) size = std::min(text.size(), kPieceBytes);
        const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(size), wide, static_cast<int>(kPieceBytes));
        DWORD written = 0;
        if (length <= 0 || !::WriteConsoleW(console, wide, static_cast<DWORD>(length), &written, nullptr)) return;
        text.remove_prefix(size);
    }
}

// The bytes go out as they are, with no line-end translation, to a file or a pipe.
void writeTo(DWORD stream, std::string_view text) {
    const HANDLE handle = ::GetStdHandle(stream);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
    DWORD mode = 0;
    if (::GetConsoleMode(handle, &mode)) {
        writeConsole(handle, text);
        return;
    }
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

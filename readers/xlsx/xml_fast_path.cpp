// The fast path of xml_fast_path.h.
//
// What it does. The sheet and shared-string parts are most of the bytes that a workbook reader
// parses, and nearly all of them come from a few writers that produce the same plain XML: UTF-8,
// an XML declaration, namespace declarations, elements, attributes, text with the five
// predefined entities and character references. This reader tokenizes that subset itself, with a
// table lookup per byte, checks that it is well-formed (characters, names, references, quoting,
// nesting, matching end tags, namespace bindings, duplicate attributes, the bounds of the Expat
// path) and hands each token to the handler as soon as it is complete. Anything else (another
// encoding, a document type, CDATA, a comment, a processing instruction after the declaration,
// a name outside ASCII, damage of any kind, a token longer than kMaxXmlTokenBytes, an archive read
// that fails) makes it give up, and the part goes to Expat from its start: Expat's events up to
// the point where the fast path gave up are not handed on again (resumeXmlPart), so the handler
// sees every event once, and every error about the markup is Expat's own.
//
// It reads the archive in the same steps as the Expat path, so damaged data surfaces at the same
// point; an error that a handler stops with is handed back as it is, as the Expat path does.
//
// What it gains, on the L board of bench/gen_boards.py (16.8 MB of sheet XML), against the Expat
// path it replaced, side by side in one run:
//   - callgrind: the XML layer takes 30 instructions a byte instead of 150 (Expat with its glue);
//     a whole sheet read (inflating, tokens, rows, cell texts) 69 instead of 202; parseBOM 1.36 G
//     instructions instead of 3.72 G;
//   - bench_bom: parseBOM 0.51 s instead of 1.46 s; the sheet alone 4.1 times as fast;
//   - a pro run (wirebrief -m pro bom-L.xlsx board-L.txt): 0.93 s of CPU instead of 1.51 s, the
//     same peak memory (97 MB), the same document.
// (Medians on a shared 2-core machine; the instruction counts do not depend on its load.)
//
// Kept equal to Expat by the fuzz target fuzz/xml_fast_path_fuzz.cpp (every input read both
// ways: the same events, rows or shared strings, or the same error) and the unit tests
// tests/unit/xlsx_xml_fast_path_test.cpp.
#include "readers/xlsx/xml_fast_path.h"

#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "readers/xlsx/read_ahead.h"
#include "readers/xlsx/xml_encoding.h"
#include "readers/xlsx/xml_stretch_reader.h"
#include "readers/xlsx/xml_subset_tokenizer.h"

namespace wirebrief::xlsx {

namespace {

// Reads one part on the fast path: `resumeAt` is set when the part is to go to Expat.
class FastPartReader {
public:
    FastPartReader(XmlHandler& handler, std::string_view errorPrefix, const XmlReadingAhead& ahead)
        : tokenizer_(handler, errorPrefix), ahead_(ahead) {}

    Status run(ZipPackage& package, const ZipEntry& entry);

    std::optional<std::uint64_t> resumeAt;
    const char* reason = "";

private:
    void giveUp(std::uint64_t at, const char* why) {
        resumeAt = at;
        reason = why;
    }

    XmlSubsetTokenizer tokenizer_;
    XmlReadingAhead ahead_;
    std::vector<char> buffer_;
};

Status FastPartReader::run(ZipPackage& package, const ZipEntry& entry) {
    auto opened = package.openEntry(entry);
    if (!opened) return fail(opened.error());
    ZipEntryReader& input = *opened.value();

    // The same reads as the Expat path: at least the declaration, then a chunk at a time.
    buffer_.resize(kXmlChunkBytes);
    auto head = readXmlHead(input, buffer_.data());
    if (!head) return fail(head.error());
    std::size_t have = head->size;
    bool atEnd = head->atEnd;
    if (have == 0) return success();  // an empty part
    auto encoding = sniffXmlEncoding(std::string_view(buffer_.data(), have));
    if (!encoding || encoding->name != "UTF-8") {
        giveUp(0, "not UTF-8");
        return success();
    }

    // The rest a chunk at a time, inflated ahead on a thread of its own.
    ReadAhead chunks(input, kXmlChunkBytes);
    std::size_t start = encoding->bomLength;
    for (;;) {
        start += tokenizer_.read(buffer_.data() + start, have - start, atEnd);
        switch (tokenizer_.state()) {
        case XmlSubsetTokenizer::State::GivingUp:
            giveUp(tokenizer_.offset(), tokenizer_.reason());
            return success();
        case XmlSubsetTokenizer::State::Stopped:
            if (tokenizer_.error()) return fail(*tokenizer_.error());
            // As on the Expat path, the rest is inflated and thrown away, so that its data is
            // checked.
            while (!atEnd) {
                auto got = chunks.read(buffer_.data());
                if (!got) return fail(got.error());
                atEnd = got.value() == 0;
            }
            return success();
        case XmlSubsetTokenizer::State::Finished:
            return success();
        case XmlSubsetTokenizer::State::Reading:
            break;
        }
        if (ahead_.stretches != nullptr && !atEnd && ahead_.stretches->ready()) {
            XmlStretchReader stretches(tokenizer_, chunks, ahead_);
            if (stretches.started()) {
                Status read = stretches.run(std::string_view(buffer_.data() + start, have - start));
                if (stretches.resumeAt) giveUp(*stretches.resumeAt, stretches.reason);
                return read;
            }
            ahead_.stretches = nullptr;  // no second thread: in place
        }
        std::size_t carry = have - start;
        if (carry > kMaxXmlTokenBytes) {
            giveUp(tokenizer_.offset(), "a long token");
            return success();
        }
        std::memmove(buffer_.data(), buffer_.data() + start, carry);
        if (buffer_.size() < carry + kXmlChunkBytes) buffer_.resize(carry + kXmlChunkBytes);
        auto got = chunks.read(buffer_.data() + carry);
        if (!got) {
            // Expat may meet damage in the markup before this point: it decides which error
            // comes first.
            giveUp(tokenizer_.offset(), "an archive read that failed");
            return success();
        }
        have = carry + got.value();
        atEnd = got.value() == 0;
        start = 0;
    }
}

}  // namespace

Status parseXmlPartFast(ZipPackage& package, const ZipEntry& entry, XmlHandler& handler,
                        std::string_view xmlErrorPrefix, XmlFastPathTrace* trace, const XmlReadingAhead& ahead) {
    std::optional<std::uint64_t> resumeAt;
    try {
        FastPartReader reader(handler, xmlErrorPrefix, ahead);
        Status read = reader.run(package, entry);
        if (!read || !reader.resumeAt) return read;
        resumeAt = reader.resumeAt;
        if (trace != nullptr) {
            trace->handedOver = true;
            trace->resumedAt = *resumeAt;
            trace->reason = reader.reason;
        }
    } catch (const std::bad_alloc&) {
        return fail("out of memory");
    }
    // The fast path's reader of the entry and its hold on the handler have ended.
    return resumeXmlPart(package, entry, handler, xmlErrorPrefix, *resumeAt);
}

Status parseXmlPartWith(XmlReader reader, ZipPackage& package, const ZipEntry& entry, XmlHandler& handler,
                        std::string_view xmlErrorPrefix, const XmlReadingAhead& ahead) {
    return reader == XmlReader::FastPath ? parseXmlPartFast(package, entry, handler, xmlErrorPrefix, nullptr, ahead)
                                         : parseXmlPart(package, entry, handler, xmlErrorPrefix);
}

}  // namespace wirebrief::xlsx

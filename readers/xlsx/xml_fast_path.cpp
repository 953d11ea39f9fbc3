// The fast path of xml_fast_path.h.
//
// What it does. The sheet and shared-string parts are most of the bytes that a workbook reader
// parses, and nearly all of them come from a few writers that produce the same plain XML: the
// subset of xml_subset_tokenizer.h, which it tokenizes itself with a table lookup per byte,
// checking that it is well-formed (characters, names, references, quoting, nesting, matching end
// tags, namespace bindings, duplicate attributes, the bounds of the Expat path) and handing each
// token to the handler as soon as it is complete. Anything else (a token longer than
// kMaxXmlTokenBytes and an archive read that fails among it) makes it give up, and the part goes
// to Expat from its start: Expat's events up to the point where the fast path gave up are not
// handed on again (resumeXmlPart), so the handler sees every event once, and every error about
// the markup is Expat's own.
//
// It reads the archive in the same steps as the Expat path, so damaged data surfaces at the same
// point; an error that a handler stops with is handed back as it is, as the Expat path does.
// A sheet takes it about three times as fast as through Expat (figures: bench/NOTES.md).
//
// Kept equal to Expat by the fuzz target fuzz/xml_fast_path_fuzz.cpp (every input read both
// ways: the same events, rows or shared strings, or the same error) and the unit tests
// tests/unit/xlsx_xml_fast_path_test.cpp.
#include "readers/xlsx/xml_fast_path.h"

#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "readers/xlsx/part_chunks.h"
#include "readers/xlsx/xml_encoding.h"
#include "readers/xlsx/xml_stretch_reader.h"
#include "readers/xlsx/xml_subset_tokenizer.h"

namespace wirebrief::xlsx {

namespace {

// Reads one part on the fast path: `taken` says whether the part is to go to Expat.
class FastPartReader {
public:
    FastPartReader(XmlHandler& handler, std::string_view errorPrefix, const SheetReading& reading,
                   XmlStretches* stretches)
        : tokenizer_(handler, errorPrefix), reading_(reading), stretches_(reading.ahead ? stretches : nullptr) {}

    Status run(ZipPackage& package, const ZipEntry& entry);

    XmlFastPathTrace taken;

private:
    // In place: the tokenizer reads the bytes of buffer_ from start_ on.
    void tokenize(const PartChunks& chunks) {
        start_ += tokenizer_.read(buffer_.data() + start_, have_ - start_, chunks.finished());
    }
    // In place: the next chunk after the bytes the tokenizer left of the one before; false, with
    // nothing read, when the archive read failed.
    bool feedChunk(PartChunks& chunks);
    // What the tokenizer's state after a feed means: nothing while it reads on, or the outcome.
    std::optional<Status> outcome(PartChunks& chunks, std::size_t carried);
    Status giveUp(const char* why) {
        taken = XmlFastPathTrace{true, tokenizer_.offset(), why};
        return success();
    }

    XmlSubsetTokenizer tokenizer_;
    const SheetReading reading_;
    XmlStretches* stretches_;  // nothing: the part is read in place
    std::vector<char> buffer_;
    std::size_t start_ = 0, have_ = 0;
};

Status FastPartReader::run(ZipPackage& package, const ZipEntry& entry) {
    auto opened = package.openEntry(entry);
    if (!opened) return fail(opened.error());
    PartChunks chunks(*opened.value(), kXmlChunkBytes, reading_.ahead);

    // The same reads as the Expat path: at least the declaration, then a chunk at a time.
    buffer_.resize(kXmlChunkBytes);
    auto head = chunks.readHead(buffer_.data());
    if (!head) return fail(head.error());
    if (head.value() == 0) return success();  // an empty part
    auto encoding = sniffXmlEncoding(std::string_view(buffer_.data(), head.value()));
    if (!encoding || encoding->name != "UTF-8") return giveUp("not UTF-8");
    start_ = encoding->bomLength;
    have_ = head.value();
    tokenize(chunks);
    std::optional<XmlStretchReader> inStretches;
    for (;;) {
        if (std::optional<Status> done = outcome(chunks, inStretches ? inStretches->carried() : have_ - start_)) {
            return *done;
        }
        if (!inStretches && stretches_ != nullptr && !chunks.ended() && stretches_->ready()) {
            const std::string_view pending(buffer_.data() + start_, have_ - start_);
            inStretches.emplace(tokenizer_, chunks, *stretches_, reading_, pending);
            if (!inStretches->started()) {
                inStretches.reset();  // nothing runs beside: in place
                stretches_ = nullptr;
            }
        }
        // Expat may meet damage in the markup before a failed read: it decides which error
        // comes first.
        if (!(inStretches ? inStretches->feed() : feedChunk(chunks))) return giveUp("an archive read that failed");
    }
}

bool FastPartReader::feedChunk(PartChunks& chunks) {
    const std::size_t carry = have_ - start_;
    std::memmove(buffer_.data(), buffer_.data() + start_, carry);
    if (buffer_.size() < carry + kXmlChunkBytes) buffer_.resize(carry + kXmlChunkBytes);
    Result<std::size_t> got = chunks.read(buffer_.data() + carry);
    if (!got) return false;
    have_ = carry + got.value();
    start_ = 0;
    tokenize(chunks);
    return true;
}

std::optional<Status> FastPartReader::outcome(PartChunks& chunks, std::size_t carried) {
    switch (tokenizer_.state()) {
    case XmlSubsetTokenizer::State::GivingUp:
        return giveUp(tokenizer_.reason());
    case XmlSubsetTokenizer::State::Stopped:
        if (tokenizer_.error()) return fail(*tokenizer_.error());
        // As on the Expat path, the rest is inflated and thrown away, so that its data is checked.
        return chunks.drain();
    case XmlSubsetTokenizer::State::Finished:
        return success();
    case XmlSubsetTokenizer::State::Reading:
        break;
    }
    if (carried > kMaxXmlTokenBytes) return giveUp("a long token");
    return std::nullopt;
}

}  // namespace

Status parseXmlPartFast(ZipPackage& package, const ZipEntry& entry, XmlHandler& handler,
                        std::string_view xmlErrorPrefix, XmlFastPathTrace* trace, const SheetReading& reading,
                        XmlStretches* stretches) {
    XmlFastPathTrace taken;
    try {
        FastPartReader reader(handler, xmlErrorPrefix, reading, stretches);
        Status read = reader.run(package, entry);
        if (!read || !reader.taken.handedOver) return read;
        taken = reader.taken;
    } catch (const std::bad_alloc&) {
        return fail("out of memory");
    }
    if (trace != nullptr) *trace = taken;
    // The fast path's reader of the entry and its hold on the handler have ended.
    return resumeXmlPart(package, entry, handler, xmlErrorPrefix, taken.resumedAt);
}

Status parseXmlPartWith(XmlReader reader, ZipPackage& package, const ZipEntry& entry, XmlHandler& handler,
                        std::string_view xmlErrorPrefix, const SheetReading& reading, XmlStretches* stretches) {
    return reader == XmlReader::FastPath
               ? parseXmlPartFast(package, entry, handler, xmlErrorPrefix, nullptr, reading, stretches)
                                         : parseXmlPart(package, entry, handler, xmlErrorPrefix);
}

}  // namespace wirebrief::xlsx

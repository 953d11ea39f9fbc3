#include "readers/xlsx/zip_package.h"

#include <zip.h>

#include <algorithm>
#include <cstring>

#include "base/quoted.h"

namespace wirebrief::xlsx {

namespace {

constexpr const char* kNotZip = "zip: not a valid zip file";
constexpr const char* kOutOfMemory = "out of memory";

// Names that are recognised in any letter case, lower-cased.
constexpr std::string_view kCaseFreeNames[] = {"[content_types].xml", "xl/sharedstrings.xml"};

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The name as it is, or lower-cased when it is one of kCaseFreeNames in any letter case.
std::string lookupKey(std::string_view name) {
    std::string lower = lowerAscii(name);
    for (std::string_view special : kCaseFreeNames) {
        if (lower == special) return lower;
    }
    return std::string(name);
}

}  // namespace

// The archive's bytes as a libzip source that counts what libzip reads from it, so that the
// compressed offset of damaged data can be named.
struct ZipPackage::Impl {
    std::string_view data;
    std::uint64_t position = 0;
    std::uint64_t bytesRead = 0;  // since the current entry was opened
    zip_error_t error{};
    zip_t* archive = nullptr;

    // The archive goes first: discarding it releases the source, which can still call back into
    // this object and its error. Discarding also never tries to write changes back.
    ~Impl() {
        if (archive != nullptr) zip_discard(archive);
        zip_error_fini(&error);
    }

    static zip_int64_t callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
        auto& self = *static_cast<Impl*>(state);
        switch (command) {
        case ZIP_SOURCE_OPEN:
            self.position = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            // The clamp keeps the subtraction from wrapping if the position lies past the end.
            // With 100 bytes, position 90 and length 64, 10 bytes are copied; the next read
            // returns 0, which libzip takes as the end.
            std::uint64_t left = self.data.size() - std::min<std::uint64_t>(self.position, self.data.size());
            std::uint64_t count = std::min<std::uint64_t>(length, left);
            if (count > 0) std::memcpy(data, self.data.data() + self.position, count);
            self.position += count;
            self.bytesRead += count;
            return static_cast<zip_int64_t>(count);
        }
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* stat = static_cast<zip_stat_t*>(data);
            zip_stat_init(stat);
            stat->size = self.data.size();
            // Only the size is marked valid, so libzip does not rely on the other fields.
            stat->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&self.error, data, length);
        case ZIP_SOURCE_SEEK: {
            // Resolves the offset against the start, the current position or the end, and records
            // an error when the result falls outside the data. For 1000 bytes, -22 from the end
            // gives 978.
            zip_int64_t target = zip_source_seek_compute_offset(self.position, self.data.size(), data, length,
                                                                &self.error);
            if (target < 0) return -1;
            self.position = static_cast<std::uint64_t>(target);
            return 0;
        }
        case ZIP_SOURCE_TELL:
            return static_cast<zip_int64_t>(self.position);
        case ZIP_SOURCE_SUPPORTS:
            // Must name the commands handled above: libzip needs seek and tell to reach the
            // directory at the archive's end. The -1 ends the argument list.
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                  ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                                  ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS, -1);
        default:
            zip_error_set(&self.error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }
};

ZipPackage::ZipPackage(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

ZipPackage::~ZipPackage() = default;

namespace {

// The archive over the bytes, through libzip.
Result<std::unique_ptr<ZipPackage::Impl>> openArchive(std::string_view data) {
    auto impl = std::make_unique<ZipPackage::Impl>();
    impl->data = data;
    zip_error_init(&impl->error);
    zip_error_t openError;
    zip_error_init(&openError);
    // libzip keeps this pointer as the callback's state, so the Impl must stay at one address;
    // moving the unique_ptr later does not move the object.
    zip_source_t* source = zip_source_function_create(&ZipPackage::Impl::callback, impl.get(), &openError);
    if (source == nullptr) {
        zip_error_fini(&openError);
        return fail(kOutOfMemory);  // the only way to fail for a source of memory
    }
    impl->archive = zip_open_from_source(source, ZIP_RDONLY, &openError);
    const bool outOfMemory = zip_error_code_zip(&openError) == ZIP_ER_MEMORY;
    zip_error_fini(&openError);
    if (impl->archive == nullptr) {
        // A successful open hands the source to the archive; after a failed one it still belongs
        // to the caller.
        zip_source_free(source);
        return fail(outOfMemory ? kOutOfMemory : kNotZip);
    }
    return impl;
}

// Every entry's name, size and method, their sizes summed in archive order against the limit
// before anything is inflated.
Result<std::vector<zip_stat_t>> statEntries(zip_t* archive) {
    zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0) return fail(kNotZip);
    std::vector<zip_stat_t> stats(static_cast<std::size_t>(count));
    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t& stat = stats[static_cast<std::size_t>(i)];
        // The raw flag returns names as stored, without conversion to UTF-8. Each stat.name points
        // into the archive's memory, so the stats are usable only while the archive is open.
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &stat) != 0 ||
            (stat.valid & (ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_METHOD)) !=
                (ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_METHOD)) {
            return fail(kNotZip);
        }
        // The total never exceeds the limit, so this subtraction cannot wrap, whereas adding a
        // huge declared size to the total could. With a limit of 100 and a total of 70, a size of
        // 30 passes and 31 fails.
        if (stat.size > kUnzipSizeLimit - total) {
            return fail("unzip size exceeds the " + std::to_string(kUnzipSizeLimit) + " bytes limit");
        }
        total += stat.size;
    }
    return stats;
}

// Only stored and deflated entries, none encrypted.
Status checkMethods(const std::vector<zip_stat_t>& stats) {
    for (const zip_stat_t& stat : stats) {
        if (stat.comp_method != ZIP_CM_STORE && stat.comp_method != ZIP_CM_DEFLATE) {
            return fail("zip: unsupported compression algorithm");
        }
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
            return fail("zip: entry " + quoted(stat.name) + " is encrypted");
        }
    }
    return success();
}

// The entries, each named as stored, byte for byte, to compare with the targets in the XML parts.
Status listEntries(const std::vector<zip_stat_t>& stats, std::vector<ZipEntry>& entries,
                   std::unordered_map<std::string, std::size_t>& byName) {
    entries.reserve(stats.size());
    for (std::size_t i = 0; i < stats.size(); ++i) {
        const zip_stat_t& stat = stats[i];
        ZipEntry entry{stat.name, stat.size, i};
        std::replace(entry.name.begin(), entry.name.end(), '\\', '/');
        // Two entries of one name would let two readers of the same file see different parts.
        if (!byName.emplace(lookupKey(entry.name), i).second) {
            return fail("zip: the package holds two entries named " + quoted(entry.name));
        }
        entries.push_back(std::move(entry));
    }
    return success();
}

}  // namespace

Result<std::unique_ptr<ZipPackage>> ZipPackage::open(std::string_view data) {
    // The shortest archive is its 22-byte end record; libzip would take an empty file for a new,
    // empty archive.
    if (data.size() < 22) return fail(kNotZip);
    auto impl = openArchive(data);
    if (!impl) return fail(impl.error());
    // From here the package owns the archive, and each early return below closes it.
    std::unique_ptr<ZipPackage> package(new ZipPackage(std::move(impl).value()));
    auto stats = statEntries(package->impl_->archive);
    if (!stats) return fail(stats.error());
    Status listed = listEntries(stats.value(), package->entries_, package->byName_);
    if (!listed) return fail(listed.error());
    Status methods = checkMethods(stats.value());
    if (!methods) return fail(methods.error());
    return package;
}

const ZipEntry* ZipPackage::find(std::string_view name) const {
    // Only stored names have their backslashes turned, so the name asked for must use "/". The
    // result points into entries_ and lives no longer than the package.
    auto found = byName_.find(lookupKey(name));
    return found == byName_.end() ? nullptr : &entries_[found->second];
}

Result<std::unique_ptr<ZipEntryReader>> ZipPackage::openEntry(const ZipEntry& entry) {
    zip_file_t* file = zip_fopen_index(impl_->archive, entry.index, 0);
    if (file == nullptr) {
        if (zip_error_code_zip(zip_get_error(impl_->archive)) == ZIP_ER_MEMORY) return fail(kOutOfMemory);
        return fail("zip: cannot read entry " + quoted(entry.name) + ": " +
                    lowerAscii(zip_strerror(impl_->archive)));
    }
    // Reset after the open, so that what libzip reads while opening the entry is not counted.
    impl_->bytesRead = 0;
    return std::unique_ptr<ZipEntryReader>(new ZipEntryReader(*impl_, entry, file));
}

// Inflates the entry and drops the bytes; success means that read() reached the end with the
// declared size met and no error from libzip.
Status ZipPackage::verifyEntry(const ZipEntry& entry) {
    auto reader = openEntry(entry);
    if (!reader) return fail(reader.error());
    std::vector<char> buffer(1 << 16);
    for (;;) {
        auto got = reader.value()->read(buffer.data(), buffer.size());
        if (!got) return fail(got.error());
        if (got.value() == 0) return success();
    }
}

ZipEntryReader::ZipEntryReader(ZipPackage::Impl& package, const ZipEntry& entry, void* file)
    : package_(package), entry_(entry), file_(file) {}

ZipEntryReader::~ZipEntryReader() { zip_fclose(static_cast<zip_file_t*>(file_)); }

Result<std::size_t> ZipEntryReader::read(char* buffer, std::size_t capacity) {
    auto* file = static_cast<zip_file_t*>(file_);
    // Ask for one byte more than the declared size can still give, to notice a size that lies
    // without ever holding more than a buffer of the excess.
    std::uint64_t allowed = entry_.size - produced_ + 1;
    // With a declared size of 10 and 10 bytes produced, this asks for 1 more: getting 0 confirms
    // the end, getting 1 makes 11 and fails below. The capacity must be above 0, or an unfinished
    // entry would look cut off.
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, allowed));
    zip_int64_t got = zip_fread(file, buffer, want);
    if (got < 0) {
        zip_error_t* error = zip_file_get_error(file);
        int code = zip_error_code_zip(error);
        if (code == ZIP_ER_ZLIB || code == ZIP_ER_COMPRESSED_DATA) {
            // libzip inflates from its reads of the archive; the damage lies before the end of
            // what it has read so far.
            return fail("flate: corrupt input before offset " + std::to_string(package_.bytesRead));
        }
        if (code == ZIP_ER_CRC) {
            // The checksum is compared when the data ends, so a mismatch short of the declared
            // size, say after 60 of 100 bytes, is reported as truncation.
            if (produced_ < entry_.size) return fail("unexpected EOF");
            return fail("zip: checksum error in entry " + quoted(entry_.name));
        }
        if (code == ZIP_ER_EOF) return fail("unexpected EOF");
        if (code == ZIP_ER_MEMORY) return fail(kOutOfMemory);
        return fail("zip: cannot read entry " + quoted(entry_.name) + ": " +
                    lowerAscii(zip_error_strerror(error)));
    }
    produced_ += static_cast<std::uint64_t>(got);
    if (produced_ > entry_.size) {
        return fail("zip: entry " + quoted(entry_.name) + " inflates past its declared size of " +
                    std::to_string(entry_.size) + " bytes");
    }
    if (got == 0 && produced_ < entry_.size) return fail("unexpected EOF");
    return static_cast<std::size_t>(got);
}

}  // namespace wirebrief::xlsx

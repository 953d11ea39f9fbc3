#pragma once
// The shared-string table: the texts that string cells point at by index. The texts lie one
// after another in blocks that never move, with an index of fixed-size pieces, so the table
// grows without copying and without a buffer that doubles: what it holds (capacity included)
// is counted against the workbook's memory budget as it grows.
//
// One thread may fill the table while another looks texts up (fillBeside): a look-up of a text
// that is not in yet waits for it, or for the end of the table.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "readers/xlsx/limits.h"
#include "readers/xlsx/xml_fast_path.h"
#include "readers/xlsx/zip_package.h"
#include "base/result.h"

namespace wirebrief::xlsx {

class SharedStrings {
public:
    // Of a complete table.
    std::size_t size() const { return count_; }

    // The text at `index`; nothing when the table (once complete) has no such entry.
    std::optional<std::string_view> find(std::size_t index) const {
        const std::size_t available = progress_ ? progress_->availableFor(index) : count_;
        if (index >= available) return std::nullopt;
        return at(index);
    }

    // index < size(), or a text that find() has seen.
    std::string_view at(std::size_t index) const {
        const Entry& entry = entryAt(index);
        std::uint32_t begin = 0;
        if (index > 0) {
            const Entry& previous = entryAt(index - 1);
            if (previous.block == entry.block) begin = previous.end;
        }
        return std::string_view(blocks_[entry.block].get() + begin, entry.end - begin);
    }

    // Appends a text of at most kMaxTextBytes. False, with nothing appended, when the memory it
    // would take passes the budget.
    bool append(std::string_view text, MemoryBudget& budget);

    // Before the first append: from here on, texts are published to other threads as they are
    // appended, and look-ups wait for them until finish().
    void fillBeside();
    // No more texts: look-ups past the end no longer wait.
    void finish() {
        if (progress_) progress_->finish();
    }

private:
    // What a table filled beside its readers shares with them. One thread reads at a time.
    class Progress {
    public:
        void publish(std::size_t count) {
            published_.store(count);
            wake();
        }
        void finish() {
            finished_.store(true);
            wake();
        }
        // The number of texts in, once it passes `index` or the table is complete.
        std::size_t availableFor(std::size_t index) {
            if (index < published_.load() || finished_.load()) return published_.load();
            std::unique_lock lock(mutex_);
            waiting_.store(true);
            changed_.wait(lock, [&] { return index < published_.load() || finished_.load(); });
            waiting_.store(false);
            return published_.load();
        }

    private:
        // The reader marks itself waiting before it checks under the lock, and the filler
        // publishes before it checks the mark: either the reader sees the news or is woken.
        void wake() {
            if (!waiting_.load()) return;
            std::lock_guard lock(mutex_);
            changed_.notify_all();
        }

        std::atomic<std::size_t> published_{0};
        std::atomic<bool> finished_{false};
        std::atomic<bool> waiting_{false};
        std::mutex mutex_;
        std::condition_variable changed_;
    };

    // Texts share blocks of this size; a longer one has a block of its own.
    static constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
    // Entries per piece of the index.
    static constexpr std::size_t kIndexShift = 16;
    static constexpr std::size_t kIndexPiece = std::size_t{1} << kIndexShift;

    struct Entry {
        std::uint32_t block;  // where the text lies
        std::uint32_t end;    // its end in the block; it begins where the entry before ends, in the same block
    };

    const Entry& entryAt(std::size_t index) const {
        return index_[index >> kIndexShift][index & (kIndexPiece - 1)];
    }

    std::vector<std::unique_ptr<char[]>> blocks_;
    std::vector<std::unique_ptr<Entry[]>> index_;
    std::size_t count_ = 0;
    std::size_t used_ = 0;      // of the last block
    std::size_t capacity_ = 0;  // of the last block
    std::unique_ptr<Progress> progress_;  // while filled beside its readers
};

// Each entry is its plain text followed by the texts of its rich-text runs (phonetic runs left
// out), with the _xHHHH_ escapes decoded. A part that cannot be read fails with its error; XML
// errors begin with the part's name. Both readers give the same table or error.
Result<SharedStrings> readSharedStrings(ZipPackage& package, const ZipEntry& entry, MemoryBudget& budget,
                                        XmlReader reader = XmlReader::FastPath);
// The same, appending to `strings`.
Status readSharedStringsInto(SharedStrings& strings, ZipPackage& package, const ZipEntry& entry,
                             MemoryBudget& budget, XmlReader reader = XmlReader::FastPath);

}  // namespace wirebrief::xlsx

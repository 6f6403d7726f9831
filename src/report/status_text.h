#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

// The console's text. Every operation holds the one lock for its own string work only, so
// writers on the scan thread and the main thread never block each other for long, and the
// order of messages is the order in which the writers took the lock.
class StatusText {
public:
    void append(std::string_view message);
    void reset();
    void replaceAll(std::string_view from, std::string_view to);
    std::string snapshot() const;

    // A front that prints every message as it arrives (the command line) turns on the journal
    // and drains it; resets and replacements do not touch it, so nothing appended is missed.
    void enableJournal();
    std::vector<std::string> takeJournal();

private:
    mutable std::mutex lock_;
    std::string text_;
    bool journalOn_ = false;
    std::vector<std::string> journal_;
};

}  // namespace kestrin

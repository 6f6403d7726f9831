/*
 * Installs a log sink that copies each line into a vector under a lock, and puts the earlier sink
 * back on destruction.
 */
#include "support/log_capture.h"

#include <algorithm>
#include <mutex>

namespace kestrin::test {

struct LogCapture::State {
    mutable std::mutex lock;
    std::vector<std::string> lines;
};

LogCapture::LogCapture() : state_(new State) {
    State* s = state_;
    previous_ = setLogSink([s](std::string_view line) {
        std::lock_guard guard(s->lock);
        s->lines.emplace_back(line);
    });
}

LogCapture::~LogCapture() {
    // The sink holds a raw pointer to the state, so it is replaced before the state is deleted.
    setLogSink(std::move(previous_));
    delete state_;
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard guard(state_->lock);
    return state_->lines;
}

int LogCapture::count(const std::string& line) const {
    std::lock_guard guard(state_->lock);
    return static_cast<int>(std::count(state_->lines.begin(), state_->lines.end(), line));
}

}  // namespace kestrin::test

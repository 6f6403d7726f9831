#pragma once

#include <atomic>
#include <cstdint>

namespace kestrin {

// What a scan reports while it runs, from its own thread; the run control carries each report to
// the front's main thread.
class ScanProgress {
public:
    virtual ~ScanProgress() = default;
    virtual void progress(double percent) = 0;
    virtual void cutCount(std::int32_t cuts) = 0;
};

// Set by Abort; a scan polls it and stops.
using StopFlag = std::atomic<bool>;

}  // namespace kestrin

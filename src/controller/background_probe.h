#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "controller/main_queue.h"
#include "report/error.h"
#include "scan/video_probe.h"

namespace kestrin {

// What choosing a file reads of it: the probe, after a look at what kind of file it is, so that
// a pipe, a device or a socket is refused with its reason before anything opens it.
Result<VideoProbe> probeChosenFile(const std::filesystem::path& file);

// Runs probeChosenFile on a thread of its own and posts its outcome to the main queue, so a slow
// or stalled disk never holds up the front's main loop. The thread is not waited for: a probe
// stuck on a dead mount must not keep a window from closing. Once this object goes, nothing
// more is posted.
class BackgroundProbe {
public:
    explicit BackgroundProbe(MainQueue& queue);
    ~BackgroundProbe();
    BackgroundProbe(const BackgroundProbe&) = delete;
    BackgroundProbe& operator=(const BackgroundProbe&) = delete;

    // `done` runs on the main thread with the outcome, unless this object has gone by then.
    void start(const std::filesystem::path& file, std::function<void(Result<VideoProbe>)> done);

private:
    struct Gate;
    std::shared_ptr<Gate> gate_;
};

}  // namespace kestrin

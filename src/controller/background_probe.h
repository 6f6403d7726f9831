#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "controller/main_queue.h"
#include "burnt_in/burnt_in_reading.h"
#include "report/error.h"
#include "scan/video_probe.h"

namespace kestrin {

// Runs the probe on a thread of its own and posts its outcome to the main queue, so a slow or
// stalled disk never holds up the front's main loop (a pipe, a device or a socket the probe
// refuses at once, from the type of what it opened without waiting). The thread is not waited for: a probe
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
    // The same, then on the same thread the burnt-in timecode window of the video's opening
    // frames read (nothing when none counts there, or when it cannot be read).
    void startWithBurntIn(const std::filesystem::path& file,
                          std::function<void(Result<VideoProbe>, std::optional<BurntInWindow>)> done);

private:
    struct Gate;
    std::shared_ptr<Gate> gate_;
};

}  // namespace kestrin

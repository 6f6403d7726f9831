#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "timecode/frame_rate.h"

namespace kestrin {

// Everything a scan reads, copied when the run is accepted, so that nothing the user does while
// it runs (choosing another video from the menu, say) reaches it.
struct ScanJob {
    std::filesystem::path videoFile;
    std::filesystem::path folder;
    std::string fileName;  // without ".mid"
    rateStructure rate = FrameRateTable[0];
    std::int64_t codecFrameFactor = 1;
    std::int32_t timeScale = 0;
    std::int64_t totalVideoLengthInFrames = 0;
    std::int64_t distanceFromSessionToVideo = 0;
    std::int64_t distanceFromVideoToStart = 0;
    std::int64_t distanceToBeScanned = 0;
    std::int32_t sensitivity = 10;
};

// What a scan reports while it runs. A scan calls these from its own thread; the run control
// turns each into an update on the front's main thread.
class ScanObserver {
public:
    virtual ~ScanObserver() = default;
    virtual void progress(double percent) = 0;
    virtual void cutCount(std::int32_t cuts) = 0;
    virtual void showStatus() = 0;
    virtual void returnToIdle() = 0;
};

enum class ScanOutcome { Written, WriteFailed, Aborted, Failed };

inline constexpr const char* kProcessAborted = "Process aborted.  .mid file not written.\n";

}  // namespace kestrin

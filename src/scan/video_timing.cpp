#include "scan/video_probe.h"

namespace kestrin {

// The length is the number of frames, so that the video start plus the length is the frame after
// the last, as an edit's out point. (On a timecode whose frames are not the video's, the controller
// takes its duration instead.)
VideoTiming videoTimingOf(const VideoProbe& probe) {
    VideoTiming timing;
    timing.timeScale = probe.grid.timeScale;
    timing.codecFrameFactor = probe.grid.frameDuration;
    timing.totalVideoLengthInFrames = probe.frameCount;
    timing.rate = probe.grid.rate;
    timing.snapped = probe.grid.snapped;
    timing.variableRate = probe.grid.variableRate;
    timing.endTime = probe.endTime;
    timing.firstStamp = probe.grid.firstStamp;
    return timing;
}

}  // namespace kestrin

// Choosing the video, which probes it, and choosing the destination folder.
#include <cstdio>

#include "controller/file_url.h"
#include "controller/messages.h"
#include "controller/root_controller.h"
#include "scan/video_probe.h"

namespace kestrin {
namespace {

std::string format(const char* pattern, long long a, int b, double c) {
    char buf[256];
    std::snprintf(buf, sizeof buf, pattern, a, b, c);
    return buf;
}

// The frame-rate row a nominal rate stands for, as five independent tests: the later ones
// win, and 25.5 and 24.5 exactly match none. 29.97 is taken for drop-frame.
std::optional<std::size_t> rowForNominalRate(float r) {
    const double wide = r;
    std::optional<std::size_t> row;
    if (wide > 29.985) row = 0;
    if (r > 25.5f && wide < 29.985) row = 2;
    if (r < 25.5f && r > 24.5f) row = 3;
    if (r < 24.5f && wide > 23.988) row = 4;
    if (wide < 23.988) row = 5;
    return row;
}

}  // namespace

void RootController::folderChosen(const std::filesystem::path& folder) {
    midFileFolderURL_ = folder;
    append(msg::kFolderPath);
    append(fileUrlString(folder, true));
    append("\n");
    showStatus();
}

void RootController::videoChosen(const std::filesystem::path& file) {
    videoFileURL_ = file;
    append(msg::kVideoFilePath);
    append(fileUrlString(file, false));
    append("\n");
    showStatus();

    std::string error;
    const auto probe = probeVideo(file, error);
    if (!probe || probe->lastSampleDuration.value <= 0 || probe->lastSampleDuration.timescale <= 0) {
        // Nothing to measure the video by: leave the job without one, so Run asks for a video.
        videoFileURL_.reset();
        append(msg::kNoVideoTrack);
        showStatus();
        return;
    }
    timeScale_ = probe->lastSampleDuration.timescale;
    codecFrameFactor_ = probe->lastSampleDuration.value;
    if (const auto row = rowForNominalRate(probe->nominalFrameRate)) {
        rate_.setFrameRateContext(static_cast<std::int64_t>(*row));
        view_.selectRateSegment(static_cast<std::int64_t>(*row));
    }
    append(format(msg::kFrameDuration, codecFrameFactor_, timeScale_, static_cast<double>(probe->nominalFrameRate)));
    showStatus();

    totalVideoLengthInFrames_ = probe->lastDecodeTime.value / codecFrameFactor_;
    const DisplayForm length = Timecode::tcToString(distanceToTC(totalVideoLengthInFrames_));
    char line[128];
    std::snprintf(line, sizeof line, msg::kVideoLength, length.text.c_str());
    append(line);
    showStatus();
}

}  // namespace kestrin

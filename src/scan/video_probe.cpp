#include "scan/video_probe.h"

#include "scan/sample_track_reader.h"

namespace kestrin {

std::optional<VideoProbe> probeVideo(const std::filesystem::path& file, std::string& error) {
    auto result = readSampleTrack(file);
    if (!result.track || result.track->empty()) {
        error = result.error.empty() ? "The video track holds no samples." : result.error;
        return std::nullopt;
    }
    const auto last = SampleCursor::atLastSampleInDecodeOrder(*result.track);
    VideoProbe probe;
    probe.nominalFrameRate = result.nominalFrameRate;
    probe.lastDecodeTime = last.decodeTimeStamp();
    probe.lastSampleDuration = last.currentSampleDuration();
    return probe;
}

}  // namespace kestrin

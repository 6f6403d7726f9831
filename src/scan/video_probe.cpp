#include "scan/video_probe.h"

#include "scan/sample_track_reader.h"

namespace kestrin {

Result<VideoProbe> probeVideo(const std::filesystem::path& file) {
    const auto identity = identify(file);
    auto read = readSampleTrack(file);
    if (!read) return read.error();
    if (read->track.empty()) return Error{ErrorKind::NotAVideo, "The video track holds no samples."};
    const auto last = SampleCursor::atLastSampleInDecodeOrder(read->track);
    VideoProbe probe;
    probe.nominalFrameRate = read->nominalFrameRate;
    probe.frameDuration = last.currentSampleDuration();
    probe.lastDecodeTime = last.decodeTimeStamp();
    probe.frameCount = static_cast<std::int64_t>(read->track.size());
    probe.samples = std::make_shared<const SampleTrack>(std::move(read->track));
    // Taken before the read: a file changed while it was read counts as changed.
    probe.identity = identity;
    return probe;
}

}  // namespace kestrin

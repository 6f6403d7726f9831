#include "scan/video_probe.h"

#include "scan/sample_track_reader.h"

namespace kestrin {

Result<VideoProbe> probeVideo(const std::filesystem::path& file) {
    auto opened = MediaFile::open(file);
    if (!opened) return opened.error();
    return probeVideo(*opened);
}

Result<VideoProbe> probeVideo(const MediaFile& file) {
    auto read = readSampleTrack(file);
    if (!read) return read.error();
    if (read->track.empty()) return Error{ErrorKind::NotAVideo, "The video track holds no samples."};
    VideoProbe probe;
    probe.grid = read->grid;
    probe.frameCount = static_cast<std::int64_t>(read->track.size());
    probe.endTime = read->endTime;
    probe.samples = std::make_shared<const SampleTrack>(std::move(read->track));
    probe.timecode = read->timecode;
    // Taken when it was opened: a file changed while it was read counts as changed.
    probe.identity = file.identity();
    return probe;
}

}  // namespace kestrin

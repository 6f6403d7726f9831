// Samples of containers without their own sample tables, read by demuxing: every packet of the
// video track is read, none decoded.
#include <algorithm>

#include "report/diagnostic_log.h"
#include "scan/ffmpeg/ffmpeg_input.h"
#include "scan/ffmpeg/module_parts.h"

namespace kestrin::ffmpeg {

Result<SampleTrackRead> demuxSampleTrack(const std::filesystem::path& file) {
    auto input = openVideo(file);
    if (!input) return input.error();
    const TrackTiming& timing = input->timing;
    const float nominalFrameRate = input->frameRate.num > 0 ? static_cast<float>(av_q2d(input->frameRate)) : 0.0f;

    std::vector<SampleTiming> samples;
    PacketPtr packet(av_packet_alloc());
    const int index = input->stream->index;
    while (true) {
        const int rc = av_read_frame(input->format.get(), packet.get());
        if (rc < 0) {
            // A damaged or cut-off file ends here; what was read so far still counts.
            if (rc != AVERROR_EOF) logLine("sample walk stopped: " + describe(rc));
            break;
        }
        if (packet->stream_index == index) {
            const std::int64_t stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            const std::int64_t pts = stamp != AV_NOPTS_VALUE ? timing.toTrackUnits(stamp - input->origin)
                                     : samples.empty()   ? 0
                                                         : samples.back().presentationTime + timing.frameDuration;
            std::int64_t duration = packet->duration > 0 ? timing.toTrackUnits(packet->duration) : 0;
            if (duration <= 0) duration = timing.frameDuration;
            samples.push_back({pts, 0, duration, (packet->flags & AV_PKT_FLAG_KEY) != 0});
        }
        av_packet_unref(packet.get());
    }
    if (samples.empty()) return Error{ErrorKind::NotAVideo, "The video track holds no samples."};
    // Decode times as the sum of the durations before each sample, the first at 0, as sample
    // tables count them; demuxers' guessed decode stamps are not reliable enough to number frames.
    // The track's start time can be a damaged first stamp later than others: the earliest
    // presented frame is at 0 all the same.
    std::int64_t decode = 0;
    std::int64_t origin = samples.front().presentationTime;
    for (auto& s : samples) {
        s.decodeTime = decode;
        decode += s.duration;
        origin = std::min(origin, s.presentationTime);
    }
    for (auto& s : samples) s.presentationTime -= origin;
    return SampleTrackRead{SampleTrack(timing.timeScale, std::move(samples)), nominalFrameRate};
}

}  // namespace kestrin::ffmpeg

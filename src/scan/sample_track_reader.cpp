#include "scan/sample_track_reader.h"

#include <algorithm>
#include <limits>

#include "report/diagnostic_log.h"
#include "scan/ffmpeg_input.h"
#include "scan/isobmff/sample_tables.h"

namespace kestrin {
namespace {

SampleTrackResult fromIsoTables(const isobmff::VideoTrackTables& tables) {
    SampleTrackResult result;
    std::vector<SampleTiming> samples;
    samples.reserve(tables.samples.size());
    std::int64_t origin = std::numeric_limits<std::int64_t>::max();
    std::int64_t total = 0;
    for (const auto& s : tables.samples) {
        const std::int64_t pts = s.compositionTime - tables.editMediaTime;
        origin = std::min(origin, pts);
        samples.push_back({pts, s.decodeTime, s.duration, s.sync});
        total += s.duration;
    }
    for (auto& s : samples) s.presentationTime -= origin;
    if (total > 0) {
        result.nominalFrameRate = static_cast<float>(static_cast<double>(samples.size()) * tables.timeScale /
                                                     static_cast<double>(total));
    }
    result.track.emplace(static_cast<std::int32_t>(tables.timeScale), std::move(samples));
    return result;
}

SampleTrackResult byDemuxing(const std::filesystem::path& file) {
    SampleTrackResult result;
    auto input = ffmpeg::openVideo(file, result.error);
    if (!input) return result;
    const TrackTiming& timing = input->timing;
    if (input->frameRate.num > 0) result.nominalFrameRate = static_cast<float>(av_q2d(input->frameRate));

    std::vector<SampleTiming> samples;
    ffmpeg::PacketPtr packet(av_packet_alloc());
    const int index = input->stream->index;
    while (true) {
        const int rc = av_read_frame(input->format.get(), packet.get());
        if (rc < 0) {
            // A damaged or cut-off file ends here; what was read so far still counts.
            if (rc != AVERROR_EOF) logLine("sample walk stopped: " + ffmpeg::describe(rc));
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
    if (samples.empty()) {
        result.error = "The video track holds no samples.";
        return result;
    }
    // Decode times as the sum of the durations before each sample, the first at 0, as sample
    // tables count them; demuxers' guessed decode stamps are not reliable enough to number frames.
    std::int64_t decode = 0;
    for (auto& s : samples) {
        s.decodeTime = decode;
        decode += s.duration;
    }
    result.track.emplace(timing.timeScale, std::move(samples));
    return result;
}

}  // namespace

SampleTrackResult readSampleTrack(const std::filesystem::path& file) {
    const auto iso = isobmff::readFirstVideoTrack(file);
    if (iso.tables && iso.tables->timeScale <= static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
        return fromIsoTables(*iso.tables);
    }
    if (!iso.tables) {
        switch (iso.failure) {
            case isobmff::Failure::NoVideoTrack:
                return {std::nullopt, 0.0f, "The file has no video track."};
            case isobmff::Failure::Unreadable:
                return {std::nullopt, 0.0f, iso.detail.empty() ? "The file cannot be read." : iso.detail};
            case isobmff::Failure::Malformed:
                logLine("sample tables unreadable (" + iso.detail + "), demuxing instead");
                break;
            case isobmff::Failure::NotIsoBmff:
            case isobmff::Failure::Fragmented:
                break;
        }
    }
    return byDemuxing(file);
}

}  // namespace kestrin

// Samples of containers without their own sample tables, read by demuxing: every packet of the
// video track is read, none decoded.
#include <algorithm>
#include <limits>
#include <numeric>
#include <unordered_set>

#include "report/diagnostic_log.h"
#include "scan/ffmpeg/ffmpeg_input.h"
#include "scan/ffmpeg/module_parts.h"
#include "scan/ffmpeg/stream_timecode.h"
#include "scan/track_timing.h"
#include "numeric/saturating.h"

namespace kestrin::ffmpeg {
namespace {

FrameRateFraction fraction(AVRational r) { return r.num > 0 && r.den > 0 ? FrameRateFraction{r.num, r.den} : FrameRateFraction{}; }

// A frame of an MPEG stream whose packet carries no presentation time (a key frame in a program
// stream, say) is shown later than it is decoded: after the B-frames that follow it. Frames are
// shown one a frame's time apart, so it takes the first place on that grid, at or after its
// decode time, that no frame with a time of its own is shown at; frames without one, in decode
// order, take the places left in turn. `frame` is one frame in units of 1/timeScale second,
// frameNum/frameDen of them.
void placeFramesWithoutTime(std::vector<SampleTiming>& samples, const std::vector<std::int64_t>& decodeTimes,
                            const std::vector<bool>& timed, std::int64_t frameNum, std::int64_t frameDen) {
    std::int64_t origin = 0;
    bool haveOrigin = false;
    for (std::size_t i = 0; i < samples.size() && !haveOrigin; ++i) {
        if (timed[i]) origin = samples[i].presentationTime, haveOrigin = true;
    }
    if (!haveOrigin) return;
    auto place = [&](std::int64_t t) { return divideRounded(static_cast<Wide>(t - origin) * frameDen, frameNum); };
    auto at = [&](std::int64_t k) { return origin + divideRounded(static_cast<Wide>(k) * frameNum, frameDen); };
    std::unordered_set<std::int64_t> taken;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (timed[i]) taken.insert(place(samples[i].presentationTime));
    }
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (timed[i] || decodeTimes[i] == AV_NOPTS_VALUE) continue;
        std::int64_t k = place(decodeTimes[i]);
        if (at(k) < decodeTimes[i]) ++k;
        while (!taken.insert(k).second) ++k;
        samples[i].presentationTime = at(k);
    }
}

}  // namespace

Result<ContainerSamples> demuxSampleTrack(const DescriptorFile& file, std::uint64_t maxFrames) {
    auto input = openVideo(file);
    if (!input) return input.error();
    // Times in units of 1/den second: a base of 1001/30000 (AVI, say) counts 1001 of them a stamp.
    const AVRational base = input->stream->time_base;
    const std::int64_t g = std::gcd<std::int64_t>(base.num, base.den);
    const std::int64_t unitNum = base.num / g, unitDen = base.den / g;
    if (unitDen > std::numeric_limits<std::int32_t>::max()) {
        return noUsableTiming();
    }
    ContainerSamples out;
    out.timeScale = static_cast<std::int32_t>(unitDen);
    for (const AVRational r : {input->stream->avg_frame_rate, input->stream->r_frame_rate}) {
        if (const auto f = fraction(r); f.valid()) out.statedRates.push_back(f);
    }

    // A packet without any stamp is taken for the frame after the one before.
    std::int64_t frameUnits = 0;
    if (!out.statedRates.empty()) {
        const FrameRateFraction& r = out.statedRates.front();
        frameUnits = std::max<std::int64_t>(1, unitDen * r.den / r.num);
    }

    StatedTimecode timecode(*input);
    std::vector<SampleTiming>& samples = out.decodeOrder;
    std::vector<std::int64_t> decodeTimes;  // of packets without a presentation time
    std::vector<bool> timed;
    PacketPtr packet(av_packet_alloc());
    const int index = input->stream->index;
    while (true) {
        const int rc = av_read_frame(input->format.get(), packet.get());
        if (rc < 0) {
            // A damaged or cut-off file ends here; what was read so far still counts.
            if (rc != AVERROR_EOF) logLine("sample walk stopped: " + describe(rc));
            break;
        }
        // Packets an edit list hides are decoded only, never shown: no frames of the video.
        if (packet->stream_index == index && !(packet->flags & AV_PKT_FLAG_DISCARD)) {
            // A container without tables has nothing to say how many frames are to come: the
            // list stops where no real video could go on.
            if (samples.size() >= maxFrames) {
                return Error{ErrorKind::TooLarge, "more than " + std::to_string(maxFrames) + " frames"};
            }
            const std::int64_t stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            const std::int64_t duration = packet->duration > 0 ? saturatingMul(packet->duration, unitNum) : 0;
            const std::int64_t pts =
                stamp != AV_NOPTS_VALUE ? saturatingMul(stamp - input->origin, unitNum)
                : samples.empty()       ? 0
                                        : saturatingAdd(samples.back().presentationTime,
                                                        samples.back().duration > 0 ? samples.back().duration : frameUnits);
            samples.push_back({pts, duration, (packet->flags & AV_PKT_FLAG_KEY) != 0});
            timecode.look(*packet);
            timed.push_back(packet->pts != AV_NOPTS_VALUE);
            decodeTimes.push_back(packet->pts == AV_NOPTS_VALUE && packet->dts != AV_NOPTS_VALUE
                                      ? saturatingMul(packet->dts - input->origin, unitNum)
                                      : AV_NOPTS_VALUE);
        }
        av_packet_unref(packet.get());
    }
    if (samples.empty()) return Error{ErrorKind::NotAVideo, "The video track holds no samples."};
    out.statedTimecode = timecode.label();
    if (!out.statedRates.empty() && std::find(timed.begin(), timed.end(), false) != timed.end()) {
        const FrameRateFraction& r = out.statedRates.front();
        placeFramesWithoutTime(samples, decodeTimes, timed, unitDen * r.den, r.num);
    }
    // The track's start time can be a damaged first stamp later than others: the earliest
    // presented frame is at 0 all the same.
    std::int64_t origin = samples.front().presentationTime;
    for (const auto& s : samples) origin = std::min(origin, s.presentationTime);
    for (auto& s : samples) s.presentationTime -= origin;
    out.firstStamp = saturatingAdd(input->origin, origin / unitNum);
    return out;
}

}  // namespace kestrin::ffmpeg

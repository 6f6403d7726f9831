// Decoding: read packet, send, receive until the decoder wants more, flush at the end.
#include "scan/ffmpeg/module_parts.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <vector>

#include "report/diagnostic_log.h"
#include "scan/ffmpeg/ffmpeg_input.h"
#include "scan/ffmpeg/frame_layout.h"
#include "scan/ffmpeg/sound_start.h"

namespace kestrin::ffmpeg {
namespace {

constexpr int kLargestSide = 8192;

class FrameDecoder : public FrameSource {
public:
    VideoInput input;
    CodecPtr codec;
    PacketPtr packet{av_packet_alloc()};
    FramePtr frame{av_frame_alloc()};
    bool convertWholeFrames = false;
    std::int64_t start = 0;        // track units
    std::int64_t lastTime = 0;     // track units
    std::int64_t nextGuess = 0;    // for frames without a time stamp
    bool draining = false;
    bool finished = false;
    bool seeked = false;           // a seek not yet shown to have landed at or before the start
    std::int64_t seekBack = 0;     // how far before the start the last seek aimed, track units
    std::int64_t statedOrigin = 0; // the first frame's container time as the container states it
    bool inputGaveOut = false;     // av_read_frame failed: nothing more is read, frames or sound
    std::optional<Result<std::unique_ptr<SoundStart>>> sound;

    SwsContext* sws = nullptr;
    std::vector<std::uint8_t> rgb;
    YuvTables tables;
    VideoFrame view;

    ~FrameDecoder() override { sws_freeContext(sws); }

    Status openDecoder() {
        const AVCodecParameters* par = input.stream->codecpar;
        const AVCodec* decoder = avcodec_find_decoder(par->codec_id);
        if (!decoder) return Error{ErrorKind::Unsupported, "No decoder is available for this video format."};
        codec.reset(avcodec_alloc_context3(decoder));
        if (!codec || avcodec_parameters_to_context(codec.get(), par) < 0) {
            return Error{ErrorKind::Unsupported, "The video decoder could not be set up."};
        }
        codec->pkt_timebase = input.stream->time_base;
        codec->thread_count = 0;  // as many as the machine has
        codec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
        // This FFmpeg's Theora (VP3) decoder on frame threads gives other pictures from run to run
        // on some files, so a scan would not find the same cuts twice; it decodes on one.
        if (par->codec_id == AV_CODEC_ID_THEORA || par->codec_id == AV_CODEC_ID_VP3) codec->thread_type = FF_THREAD_SLICE;
        // A damaged header can claim a picture of 16000 x 16000, whose frames the decoder would
        // allocate at once; no real video has more pixels than 8192 x 8192.
        codec->max_pixels = std::int64_t{kLargestSide} * kLargestSide;
        // The decoder would refuse it with EINVAL alone, its reason only in the log.
        if (par->width > 0 && par->height > 0 &&
            av_image_check_size2(static_cast<unsigned>(par->width), static_cast<unsigned>(par->height),
                                 codec->max_pixels, AV_PIX_FMT_NONE, 0, nullptr) < 0) {
            const auto side = std::to_string(kLargestSide);
            return Error{ErrorKind::Unsupported, "The picture is " + std::to_string(par->width) + " x " +
                                                     std::to_string(par->height) + " pixels, more than the decoder takes (" +
                                                     side + " x " + side + ")."};
        }
        if (const int rc = avcodec_open2(codec.get(), decoder, nullptr); rc < 0) return errorOf(rc);
        return {};
    }

    void seekTo(std::int64_t trackTime) {
        const std::int64_t target = input.origin + input.timing.toContainerUnits(trackTime);
        seeked = av_seek_frame(input.format.get(), input.stream->index, target, AVSEEK_FLAG_BACKWARD) >= 0;
        avcodec_flush_buffers(codec.get());
        draining = false;
    }

    // A seek lands wherever the container's index or a search of its time stamps puts it: in a
    // transport or program stream that is any packet near the target, often after the key frame
    // the start frame is decoded from, so decoding begins at the next one. The first frame
    // decoded after a seek shows whether it can be trusted: a key frame at or before the start.
    // Otherwise, or when nothing is decoded at all, the next seek aims twice as far before the
    // start (a second the first time), and once that reaches the first frame the file is read
    // again from its first packet, which always gives every frame.
    bool seekEarlier() {
        seekBack = seekBack == 0 ? input.timing.timeScale : seekBack * 2;
        if (seekBack < start) {
            logLine("the seek landed after the start frame; seeking further back");
            seekTo(start - seekBack);
            if (seeked) return true;
        }
        return readFromTheBeginning();
    }

    bool readFromTheBeginning() {
        seeked = false;
        logLine("decoding from the beginning of the video");
        auto reopened = openVideo(input.file, input.name);
        if (!reopened) {
            logLine("the video could not be opened again: " + reopened.error().detail);
            return false;
        }
        reopened->timing = input.timing;  // the probe's grid, not the container's own choice
        reopened->origin = input.origin;
        input = std::move(*reopened);
        avcodec_flush_buffers(codec.get());
        draining = false;
        return true;
    }

    std::int64_t frameTime() {
        const std::int64_t stamp = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
        if (stamp == AV_NOPTS_VALUE) return nextGuess;
        return input.timing.toTrackUnits(stamp - input.origin);
    }

    bool readPacket() {
        while (true) {
            const int rc = av_read_frame(input.format.get(), packet.get());
            if (rc < 0) {
                if (rc != AVERROR_EOF) logLine("frame reading stopped: " + describe(rc));
                inputGaveOut = true;
                return false;
            }
            if (packet->stream_index == input.stream->index) return true;
            if (sound && *sound && packet->stream_index == (**sound)->streamIndex()) (**sound)->take(*packet);
            av_packet_unref(packet.get());
        }
    }

    // Layouts the planes cannot be read in directly, and the checking mode, convert whole.
    bool convertWhole(const ColourChoice& colour) {
        const auto format = static_cast<AVPixelFormat>(frame->format);
        sws = sws_getCachedContext(sws, frame->width, frame->height, format, frame->width, frame->height,
                                   AV_PIX_FMT_RGB24, SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr,
                                   nullptr, nullptr);
        if (!sws) return false;
        const int* table = sws_getCoefficients(colour.swsMatrix);
        sws_setColorspaceDetails(sws, table, colour.fullRange ? 1 : 0, table, 1, 0, 1 << 16, 1 << 16);
        const int lineSize = frame->width * 3;
        rgb.resize(static_cast<std::size_t>(lineSize) * static_cast<std::size_t>(frame->height));
        std::uint8_t* dst[4] = {rgb.data(), nullptr, nullptr, nullptr};
        const int dstLines[4] = {lineSize, 0, 0, 0};
        if (sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, dstLines) <= 0) return false;
        describePackedRgb(rgb.data(), lineSize, frame->width, frame->height, view);
        return true;
    }

    MediaTime lastFrameTime() const override { return {lastTime, input.timing.timeScale}; }

    bool listenToSound(double seconds, int sampleRate, SoundListener& listener) override {
        // A seek, or a second reading from the start, would pass over sound or hear it twice.
        if (start > 0 || sound) return false;
        sound = SoundStart::open(input.format.get(), input.stream, statedOrigin, seconds, sampleRate, listener);
        return true;
    }

    Status heardSound() override {
        if (!sound) return Error{ErrorKind::NotFound, "The sound was not listened to."};
        if (!*sound) return sound->error();
        if (!inputGaveOut) input.stream->discard = AVDISCARD_ALL;
        return (**sound)->end(inputGaveOut ? nullptr : input.format.get());
    }

    const VideoFrame* next() override {
        av_frame_unref(frame.get());
        while (!finished) {
            const int rc = avcodec_receive_frame(codec.get(), frame.get());
            if (rc == 0) {
                const std::int64_t t = frameTime();
                nextGuess = t + input.timing.frameDuration;
                if (seeked) {
                    const bool trusted = frame->key_frame && t <= start;
                    seeked = false;
                    if (!trusted) {
                        av_frame_unref(frame.get());
                        if (!seekEarlier()) break;
                        continue;
                    }
                }
                if (t < start) {
                    av_frame_unref(frame.get());
                    continue;
                }
                lastTime = t;
                const auto colour = colourOf(*frame);
                if (!convertWholeFrames && describePlanes(*frame, colour, tables, view)) return &view;
                if (convertWhole(colour)) return &view;
                logLine("a decoded picture could not be converted; it is left out");
                av_frame_unref(frame.get());
                continue;
            }
            if (rc == AVERROR_EOF || (rc == AVERROR(EAGAIN) && draining)) {
                if (seeked && seekEarlier()) continue;
                break;
            }
            if (rc != AVERROR(EAGAIN)) {
                logLine("decoding stopped: " + describe(rc));
                break;
            }
            if (!readPacket()) {
                draining = true;
                avcodec_send_packet(codec.get(), nullptr);
                continue;
            }
            const int sent = avcodec_send_packet(codec.get(), packet.get());
            av_packet_unref(packet.get());
            // A damaged packet is skipped; the decoder picks up again at the next good one.
            if (sent < 0 && sent != AVERROR(EAGAIN)) logLine("damaged packet skipped: " + describe(sent));
        }
        finished = true;
        return nullptr;
    }
};

}  // namespace

Result<std::unique_ptr<FrameSource>> openFrames(const DescriptorFile& file, MediaTime start, const FrameGrid* grid,
                                                bool convertWholeFrames) {
    auto decoder = std::make_unique<FrameDecoder>();
    auto input = openVideo(file);
    if (!input) return input.error();
    decoder->statedOrigin = input->origin;
    if (grid) {
        const AVRational base = input->stream->time_base;
        const auto onGrid = timingOnGrid(base.num, base.den, *grid);
        if (!onGrid) return onGrid.error();
        input->timing = *onGrid;
        if (grid->firstStamp) input->origin = *grid->firstStamp;
    }
    decoder->input = std::move(*input);
    decoder->convertWholeFrames = convertWholeFrames;
    if (auto opened = decoder->openDecoder(); !opened) return opened.error();
    if (!decoder->packet || !decoder->frame) return Error{ErrorKind::TooLarge, "Out of memory."};
    const TrackTiming& timing = decoder->input.timing;
    if (start.timescale > 0 && start.value > 0) {
        decoder->start = av_rescale(start.value, timing.timeScale, start.timescale);
    }
    if (decoder->start > 0) {
        decoder->seekTo(decoder->start);
        if (!decoder->seeked && !decoder->readFromTheBeginning()) {
            return Error{ErrorKind::NotReadable, "The video could not be read again from its beginning."};
        }
    }
    return std::unique_ptr<FrameSource>(std::move(decoder));
}

}  // namespace kestrin::ffmpeg

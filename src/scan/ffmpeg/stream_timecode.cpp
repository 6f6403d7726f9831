#include "scan/ffmpeg/stream_timecode.h"

extern "C" {
#include <libavutil/timecode.h>
}

#include <cstring>

namespace kestrin::ffmpeg {
namespace {

// Packets a decoder may take before its first frame: B-frames and threads delay it by a few;
// a stream that gives none by then has nothing to say.
constexpr int kPacketsForTheFirstFrame = 48;

std::string tag(const AVDictionary* metadata) {
    const AVDictionaryEntry* entry = av_dict_get(metadata, "timecode", nullptr, 0);  // any case: TIMECODE
    return entry && entry->value ? entry->value : "";
}

// SMPTE 12M side data: a count, then up to three timecodes, the first of them this frame's.
std::string smpte(const std::uint8_t* data, std::size_t size, AVRational rate) {
    if (!data || size < 8 || rate.num <= 0 || rate.den <= 0) return "";
    std::uint32_t words[2];
    std::memcpy(words, data, sizeof words);
    if (words[0] < 1) return "";
    char text[AV_TIMECODE_STR_SIZE];
    return av_timecode_make_smpte_tc_string2(text, rate, words[1], 0, 0);
}

bool carriesATimecodeInItsPictures(AVCodecID codec) {
    return codec == AV_CODEC_ID_MPEG1VIDEO || codec == AV_CODEC_ID_MPEG2VIDEO || codec == AV_CODEC_ID_H264 ||
           codec == AV_CODEC_ID_HEVC;
}

}  // namespace

StatedTimecode::StatedTimecode(const VideoInput& input) : stream_(input.stream), rate_(input.frameRate) {
    label_ = tag(stream_->metadata);
    if (label_.empty()) label_ = tag(input.format->metadata);
    if (label_.empty()) {
        std::size_t size = 0;
        const std::uint8_t* data = av_stream_get_side_data(stream_, AV_PKT_DATA_S12M_TIMECODE, &size);
        label_ = smpte(data, size, rate_);
    }
    if (!label_.empty() || !carriesATimecodeInItsPictures(stream_->codecpar->codec_id)) return;
    const AVCodec* codec = avcodec_find_decoder(stream_->codecpar->codec_id);
    if (!codec) return;
    decoder_.reset(avcodec_alloc_context3(codec));
    frame_.reset(av_frame_alloc());
    if (!decoder_ || !frame_ || avcodec_parameters_to_context(decoder_.get(), stream_->codecpar) < 0) {
        decoder_.reset();
        return;
    }
    decoder_->pkt_timebase = stream_->time_base;
    decoder_->thread_count = 1;  // one frame: threads would only delay it
    decoder_->max_pixels = std::int64_t{8192} * 8192;
    if (avcodec_open2(decoder_.get(), codec, nullptr) < 0) decoder_.reset();
    packetsLeft_ = kPacketsForTheFirstFrame;
}

StatedTimecode::~StatedTimecode() = default;

void StatedTimecode::look(const AVPacket& packet) {
    if (!label_.empty()) return;
    std::size_t size = 0;
    const std::uint8_t* data = av_packet_get_side_data(&packet, AV_PKT_DATA_S12M_TIMECODE, &size);
    label_ = smpte(data, size, rate_);
    if (label_.empty() && decoder_) decodeFirstFrame(packet);
}

void StatedTimecode::decodeFirstFrame(const AVPacket& packet) {
    if (--packetsLeft_ < 0) {
        decoder_.reset();
        return;
    }
    if (avcodec_send_packet(decoder_.get(), &packet) < 0) return;  // a damaged packet: the next one
    if (avcodec_receive_frame(decoder_.get(), frame_.get()) != 0) return;
    if (const AVFrameSideData* gop = av_frame_get_side_data(frame_.get(), AV_FRAME_DATA_GOP_TIMECODE);
        gop && gop->size >= sizeof(std::int64_t)) {
        std::int64_t code = 0;
        std::memcpy(&code, gop->data, sizeof code);
        char text[AV_TIMECODE_STR_SIZE];
        label_ = av_timecode_make_mpeg_tc_string(text, static_cast<std::uint32_t>(code));
    } else if (const AVFrameSideData* s12m = av_frame_get_side_data(frame_.get(), AV_FRAME_DATA_S12M_TIMECODE)) {
        label_ = smpte(s12m->data, s12m->size, rate_);
    }
    // The first frame has said what it has to say.
    decoder_.reset();
    frame_.reset();
}

}  // namespace kestrin::ffmpeg

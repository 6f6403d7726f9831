#include "scan/ffmpeg/ffmpeg_input.h"

#include <mutex>

#include "report/diagnostic_log.h"

namespace kestrin::ffmpeg {
namespace {

// FFmpeg's own complaints (a damaged packet, say) belong in the diagnostic log, not on the
// terminal of whoever runs the command line front, and only the serious ones.
void logCallback(void* avcl, int level, const char* fmt, va_list args) {
    if (level > AV_LOG_ERROR) return;
    char line[1024];
    int prefix = 1;
    av_log_format_line2(avcl, level, fmt, args, line, sizeof line, &prefix);
    std::string text = "ffmpeg: ";
    text += line;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    logLine(text);
}

void installLogging() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(logCallback); });
}

AVRational streamFrameRate(const AVStream* s) {
    if (s->avg_frame_rate.num > 0 && s->avg_frame_rate.den > 0) return s->avg_frame_rate;
    if (s->r_frame_rate.num > 0 && s->r_frame_rate.den > 0) return s->r_frame_rate;
    return {0, 0};
}

// Demuxers of single pictures (PNG, JPEG, ...) would present a still as a one-frame video.
bool isStillPicture(const AVInputFormat* format) {
    const std::string name = format && format->name ? format->name : "";
    return name == "image2" || (name.size() > 5 && name.compare(name.size() - 5, 5, "_pipe") == 0);
}

bool isVideoTrack(const AVStream* s) {
    return s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(s->disposition & AV_DISPOSITION_ATTACHED_PIC);
}

}  // namespace

std::string describe(int averror) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(averror, buf, sizeof buf);
    return buf;
}

Error errorOf(int averror) {
    ErrorKind kind = ErrorKind::Malformed;
    if (averror == AVERROR(ENOENT)) kind = ErrorKind::NotFound;
    if (averror == AVERROR(EACCES) || averror == AVERROR(EPERM) || averror == AVERROR(EIO)) kind = ErrorKind::NotReadable;
    if (averror == AVERROR(ENOMEM)) kind = ErrorKind::TooLarge;
    if (averror == AVERROR_DECODER_NOT_FOUND || averror == AVERROR_PATCHWELCOME) kind = ErrorKind::Unsupported;
    return {kind, describe(averror)};
}

Result<VideoInput> openVideo(const std::filesystem::path& file) {
    installLogging();
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) return Error{ErrorKind::NotRegularFile, "The file is a folder."};
    AVFormatContext* raw = nullptr;
    if (const int rc = avformat_open_input(&raw, file.c_str(), nullptr, nullptr); rc < 0) {
        Error error = errorOf(rc);
        if (rc == AVERROR_INVALIDDATA) error.kind = ErrorKind::NotAVideo;
        return error;
    }
    VideoInput input;
    input.format.reset(raw);
    if (isStillPicture(raw->iformat)) return Error{ErrorKind::NotAVideo, "The file is a still picture, not a video."};

    AVStream* stream = nullptr;
    for (unsigned i = 0; i < raw->nb_streams; ++i) {
        if (isVideoTrack(raw->streams[i])) {
            stream = raw->streams[i];
            break;
        }
    }
    // Some containers only reveal their tracks, or the frame rate, from the first packets.
    if (!stream || streamFrameRate(stream).num == 0 || stream->start_time == AV_NOPTS_VALUE) {
        if (const int rc = avformat_find_stream_info(raw, nullptr); rc < 0 && !stream) return errorOf(rc);
        for (unsigned i = 0; i < raw->nb_streams && !stream; ++i) {
            if (isVideoTrack(raw->streams[i])) stream = raw->streams[i];
        }
    }
    if (!stream) return Error{ErrorKind::NotAVideo, "The file has no video track."};
    for (unsigned i = 0; i < raw->nb_streams; ++i) {
        if (raw->streams[i] != stream) raw->streams[i]->discard = AVDISCARD_ALL;
    }

    input.stream = stream;
    input.frameRate = streamFrameRate(stream);
    auto timing = chooseTrackTiming(stream->time_base.num, stream->time_base.den, input.frameRate.num,
                                    input.frameRate.den);
    if (!timing) return Error{ErrorKind::Malformed, "The video track gives no usable timing."};
    input.timing = *timing;
    input.origin = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    return input;
}

}  // namespace kestrin::ffmpeg

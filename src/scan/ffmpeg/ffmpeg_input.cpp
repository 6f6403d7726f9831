/*
 * Opens a video through a caller's file descriptor and hands back the demuxer, its first video
 * track and the timing its frames are counted in. The descriptor is duplicated once into a shared
 * Descriptor; each opening builds a custom I/O context over it, whose read and seek callbacks keep
 * a position of their own. That context belongs to the opening code until the format context is in
 * a VideoInput, and from then on FormatCloser frees both. FFmpeg's error codes are turned into the
 * program's errors here, and its log messages are sent to the diagnostic log.
 */
#include "scan/ffmpeg/ffmpeg_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "report/diagnostic_log.h"

namespace kestrin::ffmpeg {
namespace {

// FFmpeg's own complaints (a damaged packet, say) belong in the diagnostic log, not on the
// terminal of whoever runs the command line front, and only the serious ones.
void logCallback(void* avcl, int level, const char* fmt, va_list args) {
    if (level > AV_LOG_ERROR) return;
    char line[1024];
    // Set anew for each message, so each line names the FFmpeg component it came from. Text beyond
    // the buffer is cut off.
    int prefix = 1;
    av_log_format_line2(avcl, level, fmt, args, line, sizeof line, &prefix);
    std::string text = "ffmpeg: ";
    text += line;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    logLine(text);
}

void installLogging() {
    // FFmpeg's log callback is global to the process, so one installation serves all inputs, even
    // when several threads open files at once.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(logCallback); });
}

// The average rate is preferred, then the guessed base rate. {0, 0} stands for unknown; openVideo
// tests num for 0 to decide whether to probe.
AVRational streamFrameRate(const AVStream* s) {
    if (s->avg_frame_rate.num > 0 && s->avg_frame_rate.den > 0) return s->avg_frame_rate;
    if (s->r_frame_rate.num > 0 && s->r_frame_rate.den > 0) return s->r_frame_rate;
    return {0, 0};
}

// Demuxers of single pictures (PNG, JPEG, ...) would present a still as a one-frame video.
bool isStillPicture(const AVInputFormat* format) {
    const std::string name = format && format->name ? format->name : "";
    // "png_pipe" is caught by its last five characters. The size test keeps the subtraction from
    // wrapping on shorter names.
    return name == "image2" || (name.size() > 5 && name.compare(name.size() - 5, 5, "_pipe") == 0);
}

// Cover art is stored as a video stream too, flagged as an attached picture, and must not be taken
// for the film.
bool isVideoTrack(const AVStream* s) {
    return s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(s->disposition & AV_DISPOSITION_ATTACHED_PIC);
}

// Each input keeps a position of its own, so that two inputs on one descriptor never meet.
struct DescriptorReader {
    // Shared, so the descriptor stays open as long as a reader needs it.
    std::shared_ptr<const Descriptor> file;
    std::int64_t position = 0;
};

// pread leaves the descriptor's own offset alone. A duplicate shares that offset with the caller's
// descriptor, so a plain read would move both.
int readDescriptor(void* opaque, std::uint8_t* buffer, int size) {
    auto* reader = static_cast<DescriptorReader*>(opaque);
    ssize_t n = 0;
    do {
        n = ::pread(reader->file->fd(), buffer, static_cast<std::size_t>(size), reader->position);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return AVERROR(errno);
    // libavformat expects AVERROR_EOF at the end, not a count of 0.
    if (n == 0) return AVERROR_EOF;
    reader->position += n;
    return static_cast<int>(n);
}

std::int64_t seekDescriptor(void* opaque, std::int64_t offset, int whence) {
    auto* reader = static_cast<DescriptorReader*>(opaque);
    // FFmpeg may add this flag to whence; with it left in, none of the comparisons below would
    // match.
    whence &= ~AVSEEK_FORCE;
    std::int64_t base = 0;
    if (whence == AVSEEK_SIZE || whence == SEEK_END) {
        struct stat info {};
        if (::fstat(reader->file->fd(), &info) != 0) return AVERROR(errno);
        // A question for the size only: the position stays where it is.
        if (whence == AVSEEK_SIZE) return info.st_size;
        base = info.st_size;
    } else if (whence == SEEK_CUR) {
        base = reader->position;
    } else if (whence != SEEK_SET) {
        return AVERROR(EINVAL);
    }
    std::int64_t target = 0;
    // From the end of a 1000-byte file, offset -100 gives 900. A target that overflows or is
    // negative is refused with the position unchanged; one past the end is accepted, and the next
    // read reports the end of the file.
    if (__builtin_add_overflow(base, offset, &target) || target < 0) return AVERROR(EINVAL);
    reader->position = target;
    return target;
}

// The reader is deleted first, while `io` can still name it. The buffer is freed through
// io->buffer, since libavformat may have replaced the one first allocated, and avio_context_free
// does not free it.
void freeDescriptorIo(AVIOContext* io) {
    if (!io) return;
    delete static_cast<DescriptorReader*>(io->opaque);
    av_freep(&io->buffer);
    avio_context_free(&io);
}

// Returns null when memory runs out, with nothing left allocated. Otherwise the context holds the
// reader and the buffer, and freeDescriptorIo must release all three.
AVIOContext* descriptorIo(std::shared_ptr<const Descriptor> file) {
    constexpr int kBufferBytes = 1 << 16;
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kBufferBytes));
    if (!buffer) return nullptr;
    auto* reader = new DescriptorReader{std::move(file), 0};
    AVIOContext* io = avio_alloc_context(buffer, kBufferBytes, 0, reader, readDescriptor, nullptr, seekDescriptor);
    if (!io) {
        delete reader;
        av_free(buffer);
    }
    return io;
}

}  // namespace

Descriptor::~Descriptor() { ::close(fd_); }

void FormatCloser::operator()(AVFormatContext* f) const {
    // avformat_close_input leaves an I/O context of the caller's own open.
    AVIOContext* io = (f->flags & AVFMT_FLAG_CUSTOM_IO) ? f->pb : nullptr;
    // Frees the format context and sets `f` to null, so `io` had to be taken from it beforehand.
    // It is freed only afterwards, as closing the demuxer may still use it.
    avformat_close_input(&f);
    freeDescriptorIo(io);
}

std::string describe(int averror) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(averror, buf, sizeof buf);
    return buf;
}

// Codes not listed here count as a malformed file.
Error errorOf(int averror) {
    ErrorKind kind = ErrorKind::Malformed;
    if (averror == AVERROR(ENOENT)) kind = ErrorKind::NotFound;
    if (averror == AVERROR(EACCES) || averror == AVERROR(EPERM) || averror == AVERROR(EIO)) kind = ErrorKind::NotReadable;
    if (averror == AVERROR(ENOMEM)) kind = ErrorKind::TooLarge;
    if (averror == AVERROR_DECODER_NOT_FOUND || averror == AVERROR_PATCHWELCOME) kind = ErrorKind::Unsupported;
    return {kind, describe(averror)};
}

Result<VideoInput> openVideo(const DescriptorFile& file) {
    // With a duplicate of its own, the input does not depend on how long the caller keeps its
    // descriptor open. CLOEXEC keeps it out of programs the process starts.
    const int fd = ::fcntl(file.descriptor, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return errorOf(AVERROR(errno));
    return openVideo(std::make_shared<const Descriptor>(fd), file.name.string());
}

Result<VideoInput> openVideo(std::shared_ptr<const Descriptor> file, const std::string& name) {
    installLogging();
    AVFormatContext* raw = avformat_alloc_context();
    AVIOContext* io = raw ? descriptorIo(file) : nullptr;
    if (!io) {
        avformat_free_context(raw);
        return Error{ErrorKind::TooLarge, "Out of memory."};
    }
    // Set before opening: avformat_open_input then marks the context AVFMT_FLAG_CUSTOM_IO, the
    // flag by which FormatCloser knows to free the I/O context.
    raw->pb = io;
    // The name only guides the format guess by its extension; nothing opens it.
    if (const int rc = avformat_open_input(&raw, name.c_str(), nullptr, nullptr); rc < 0) {
        freeDescriptorIo(io);  // the context is gone, the I/O context is still ours
        Error error = errorOf(rc);
        // No demuxer recognised the data, which says more about the file than a malformed video
        // would.
        if (rc == AVERROR_INVALIDDATA) error.kind = ErrorKind::NotAVideo;
        return error;
    }
    VideoInput input;
    input.file = std::move(file);
    input.name = name;
    // From here on `input` owns the context, so the returns below need no cleanup.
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
        // A failed probe matters only when no track was found before it. The loop below reads
        // nb_streams again, as probing can add streams, and keeps a track already chosen.
        if (const int rc = avformat_find_stream_info(raw, nullptr); rc < 0 && !stream) return errorOf(rc);
        for (unsigned i = 0; i < raw->nb_streams && !stream; ++i) {
            if (isVideoTrack(raw->streams[i])) stream = raw->streams[i];
        }
    }
    if (!stream) return Error{ErrorKind::NotAVideo, "The file has no video track."};
    // Done after probing, so the probe could still look at the other streams. SoundStart::open
    // turns its own stream back on.
    for (unsigned i = 0; i < raw->nb_streams; ++i) {
        if (raw->streams[i] != stream) raw->streams[i]->discard = AVDISCARD_ALL;
    }

    input.stream = stream;
    // Read again, as probing may have filled in a rate the header lacked.
    input.frameRate = streamFrameRate(stream);
    auto timing = chooseTrackTiming(stream->time_base.num, stream->time_base.den, input.frameRate.num,
                                    input.frameRate.den);
    if (!timing) return timing.error();
    input.timing = *timing;
    // Subtracted from container stamps to count times from the first frame; a track that states no
    // start counts from 0.
    input.origin = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    return input;
}

}  // namespace kestrin::ffmpeg

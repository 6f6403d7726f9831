#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "report/error.h"
#include "scan/ffmpeg_module.h"
#include "scan/grid_averages.h"
#include "scan/scan_job.h"
#include "scan/thumbnail.h"

namespace kestrin {

class FrameReader;

// Pictures of a video's frames one after another from a frame on, made small, each with its
// number as the scans count it: the video is opened as a scan opens it at that frame, and the
// frames are counted on from there.
class PictureStream {
public:
    // `video` names the file, its timing and samples; its scan stretch is not read.
    static Result<std::unique_ptr<PictureStream>> open(const ScanJob& video, std::int64_t videoFrame, int maxWidth,
                                                       int maxHeight);
    ~PictureStream();

    // The next frame's picture, valid until the next call; nullptr at the end of the video.
    const Picture* next();
    // Decodes on to `videoFrame` (the frames before it are only decoded) when it lies ahead;
    // the picture last delivered when it is that one; nullptr when it lies behind or past the end.
    const Picture* advanceTo(std::int64_t videoFrame);
    // The video frame of the picture last delivered; one before the first before any.
    std::int64_t frame() const { return frame_; }

private:
    PictureStream() = default;
    ScanJob video_;
    std::unique_ptr<FrameReader> reader_;
    std::int64_t frame_ = -1;
    int maxWidth_ = 0, maxHeight_ = 0;
    Picture picture_;
    bool havePicture_ = false;
};

// The sound of a video from a time on, in the format an audio output asks for.
class SoundReader {
public:
    // `from`: seconds after the video's first frame. `speed`: 2 plays twice as fast, higher.
    // NotFound when the video has no sound track.
    static Result<std::unique_ptr<SoundReader>> open(const std::filesystem::path& video, double from, SoundFormat format,
                                                     double speed = 1.0);
    // Up to `frames` frames of interleaved samples; fewer only at the end of the sound.
    std::size_t read(std::uint8_t* out, std::size_t frames) { return source_->read(out, frames); }
    const SoundFormat& format() const { return format_; }

private:
    SoundReader(std::unique_ptr<SoundSource> source, SoundFormat format) : source_(std::move(source)), format_(format) {}
    std::unique_ptr<SoundSource> source_;
    SoundFormat format_;
};

// When video frame `videoFrame` starts, in seconds after the first frame.
double secondsOfFrame(const VideoTiming& video, std::int64_t videoFrame);
// The video frame on screen `seconds` after the first frame: the last to start at or before it.
// The picture follows the sound's clock by it, so the two are never a frame apart.
std::int64_t frameAtSeconds(const VideoTiming& video, double seconds);

// A picture's grid averages, read as a decoded frame's are.
Result<GridAverages> gridAverages(const Picture& picture);

}  // namespace kestrin

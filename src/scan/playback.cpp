/*
 * Delivers small pictures of a video frame by frame, opens its sound, and converts between frame
 * numbers and seconds. A stream opens its reader at the wanted frame and from then on only counts:
 * each frame decoded within the video moves the number on by one, so the number holds only while
 * every read goes through the stream. Reading runs forward only; going back takes a new stream.
 */
#include "scan/playback.h"

#include <cmath>

#include "scan/frame_reader.h"
#include "scan/media_file.h"
#include "scan/scan_extent.h"

namespace kestrin {

PictureStream::~PictureStream() = default;

Result<std::unique_ptr<PictureStream>> PictureStream::open(const ScanJob& video, std::int64_t videoFrame, int maxWidth,
                                                           int maxHeight) {
    std::unique_ptr<PictureStream> stream(new PictureStream);
    stream->video_ = video;
    stream->video_.distanceFromVideoToStart = std::max<std::int64_t>(0, videoFrame);
    auto reader = openAtScanStart(stream->video_);
    if (!reader) return reader.error();
    stream->reader_ = std::move(*reader);
    // One before the start, since next() counts before it delivers: opened at frame 100 this is
    // 99, and the first picture is numbered 100.
    stream->frame_ = stream->video_.distanceFromVideoToStart - 1;
    stream->maxWidth_ = maxWidth;
    stream->maxHeight_ = maxHeight;
    return stream;
}

const Picture* PictureStream::next() {
    havePicture_ = false;
    const VideoFrame* decoded = reader_->next();
    if (!decoded || pastTheVideo(video_, reader_->lastFrameTime().value)) return nullptr;
    ++frame_;
    picture_ = pictureOf(*decoded, maxWidth_, maxHeight_);
    havePicture_ = true;
    return &picture_;
}

const Picture* PictureStream::advanceTo(std::int64_t videoFrame) {
    // Without a picture when nothing has been delivered yet or the last read met the end.
    if (videoFrame == frame_) return havePicture_ ? &picture_ : nullptr;
    if (videoFrame < frame_) return nullptr;
    // Frames passed over are decoded but not made small.
    while (frame_ + 1 < videoFrame) {
        havePicture_ = false;
        if (!reader_->next() || pastTheVideo(video_, reader_->lastFrameTime().value)) return nullptr;
        ++frame_;
    }
    // From frame 100 to 110 the loop passes over 101 to 109, and this call delivers 110.
    return next();
}

Result<std::unique_ptr<SoundReader>> SoundReader::open(const std::filesystem::path& video, double from, SoundFormat format,
                                                       double speed) {
    auto module = ffmpegModule();
    if (!module) return module.error();
    auto file = MediaFile::open(video);
    if (!file) return file.error();
    auto source = (*module)->openSound({file->descriptor(), file->path()}, from, format, speed);
    if (!source) return source.error();
    return std::unique_ptr<SoundReader>(new SoundReader(std::move(*source), format));
}

double secondsOfFrame(const VideoTiming& video, std::int64_t videoFrame) {
    if (video.timeScale <= 0) return 0.0;
    return static_cast<double>(videoFrame) * static_cast<double>(video.codecFrameFactor) / video.timeScale;
}

std::int64_t frameAtSeconds(const VideoTiming& video, double seconds) {
    // Written as a negation so that NaN also gives frame 0.
    if (video.timeScale <= 0 || video.codecFrameFactor <= 0 || !(seconds > 0.0)) return 0;
    // In the grid's units, so that a frame's own start time gives that frame despite rounding.
    const double units = std::floor(seconds * video.timeScale + 1e-6);
    // At 30000 units a second and 1001 a frame, frame 3 starts at unit 3003; a product falling
    // just short would floor to 3002 and give frame 2.
    return static_cast<std::int64_t>(units) / video.codecFrameFactor;
}

Result<GridAverages> gridAverages(const Picture& picture) {
    if (picture.width <= 0 || picture.height <= 0) return Error{ErrorKind::PictureTooSmall, "an empty picture"};
    VideoFrame frame;
    ComponentLayout components[3];
    for (int i = 0; i < 3; ++i) {
        // The three components share one interleaved buffer and differ only in offset: green of
        // pixel 5 lies at byte 5 * 3 + 1 = 16 of its line.
        components[i].base = picture.rgb.data();
        components[i].lineSize = picture.width * 3;
        components[i].step = 3;
        components[i].offset = i;
    }
    frame.describe(picture.width, picture.height, VideoFrame::Kind::Rgb, components, nullptr, true);
    return gridAverages(frame);
}

}  // namespace kestrin

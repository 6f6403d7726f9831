#include "scan/frame_reader.h"

#include "scan/ffmpeg_module.h"

namespace kestrin {

FrameReader::FrameReader(std::unique_ptr<FrameSource> source) : source_(std::move(source)) {}
FrameReader::~FrameReader() = default;

namespace {

Result<std::unique_ptr<FrameSource>> openSource(const MediaFile& file, MediaTime start, const FrameGrid* grid,
                                                FrameReader::Options options) {
    auto module = ffmpegModule();
    if (!module) return module.error();
    return (*module)->openFrames({file.descriptor(), file.path()}, start, grid, options.convertWholeFrames);
}

}  // namespace

Result<std::unique_ptr<FrameReader>> FrameReader::open(const MediaFile& file, MediaTime start, const FrameGrid& grid,
                                                       Options options) {
    auto source = openSource(file, start, &grid, options);
    if (!source) return source.error();
    return std::unique_ptr<FrameReader>(new FrameReader(std::move(*source)));
}

Result<std::unique_ptr<FrameReader>> FrameReader::open(const MediaFile& file, MediaTime start, Options options) {
    auto source = openSource(file, start, nullptr, options);
    if (!source) return source.error();
    return std::unique_ptr<FrameReader>(new FrameReader(std::move(*source)));
}

Result<std::unique_ptr<FrameReader>> FrameReader::open(const std::filesystem::path& file, MediaTime start,
                                                       const FrameGrid& grid, Options options) {
    auto opened = MediaFile::open(file);
    if (!opened) return opened.error();
    return open(*opened, start, grid, options);
}

Result<std::unique_ptr<FrameReader>> FrameReader::open(const std::filesystem::path& file, MediaTime start,
                                                       Options options) {
    auto opened = MediaFile::open(file);
    if (!opened) return opened.error();
    return open(*opened, start, options);
}

const VideoFrame* FrameReader::next() { return source_->next(); }

MediaTime FrameReader::lastFrameTime() const { return source_->lastFrameTime(); }

bool FrameReader::listenToSound(double seconds, int sampleRate) { return source_->listenToSound(seconds, sampleRate); }

Result<DecodedAudio> FrameReader::heardSound() { return source_->heardSound(); }

}  // namespace kestrin

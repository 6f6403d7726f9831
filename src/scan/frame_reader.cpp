/*
 * Opens a decoder through the FFmpeg module and hands on its frames and sound. The open overloads
 * meet in openSource: those given a path first make a MediaFile, those without a grid pass a null
 * one. For sound, listenToSound comes before the first next() and heardSound after the last, with
 * collected_ holding what was heard when the caller brings no listener.
 */
#include "scan/frame_reader.h"

#include "scan/ffmpeg_module.h"

namespace kestrin {

FrameReader::FrameReader(std::unique_ptr<FrameSource> source) : source_(std::move(source)) {}
// Defined here, where FrameSource is a complete type, because unique_ptr must be able to delete
// it; the header only declares it.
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
    // The MediaFile ends with this call, yet the reader goes on, since the module reads through
    // its own duplicate of the descriptor.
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

bool FrameReader::listenToSound(SoundListening& sound) {
    SoundListener* listener = sound.listener;
    if (!listener) {
        // A member, because the source goes on telling it sound after this call returns, until
        // heardSound.
        collected_ = std::make_unique<SoundCollector>(sound.sampleRate);
        listener = collected_.get();
    }
    return source_->listenToSound(sound.seconds, sound.sampleRate, *listener);
}

void FrameReader::heardSound(SoundListening& sound) {
    const Status heard = source_->heardSound();
    if (collected_) {
        sound.heard = collected_->take(heard);
    } else if (heard) {
        // The caller's listener was told the samples, so success leaves only the rate here.
        sound.heard = DecodedAudio{{}, sound.sampleRate, 0.0};
    } else {
        sound.heard = heard.error();
    }
}

}  // namespace kestrin

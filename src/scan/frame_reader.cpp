#include "scan/frame_reader.h"

#include "scan/ffmpeg_module.h"

namespace kestrin {

struct FrameReader::Impl {
    std::unique_ptr<FrameSource> source;
};

FrameReader::FrameReader(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
FrameReader::~FrameReader() = default;

std::unique_ptr<FrameReader> FrameReader::open(const std::filesystem::path& file, MediaTime start, std::string& error,
                                               Options options) {
    const FfmpegModule* module = ffmpegModule(error);
    if (!module) return nullptr;
    auto source = module->openFrames(file, start, options.convertWholeFrames, error);
    if (!source) return nullptr;
    return std::unique_ptr<FrameReader>(new FrameReader(std::make_unique<Impl>(Impl{std::move(source)})));
}

const VideoFrame* FrameReader::next() { return impl_->source->next(); }

MediaTime FrameReader::lastFrameTime() const { return impl_->source->lastFrameTime(); }

}  // namespace kestrin

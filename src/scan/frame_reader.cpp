#include "scan/frame_reader.h"

#include "scan/ffmpeg_module.h"

namespace kestrin {

FrameReader::FrameReader(std::unique_ptr<FrameSource> source) : source_(std::move(source)) {}
FrameReader::~FrameReader() = default;

std::unique_ptr<FrameReader> FrameReader::open(const std::filesystem::path& file, MediaTime start, std::string& error,
                                               Options options) {
    const FfmpegModule* module = ffmpegModule(error);
    if (!module) return nullptr;
    auto source = module->openFrames(file, start, options.convertWholeFrames, error);
    if (!source) return nullptr;
    return std::unique_ptr<FrameReader>(new FrameReader(std::move(source)));
}

const VideoFrame* FrameReader::next() { return source_->next(); }

MediaTime FrameReader::lastFrameTime() const { return source_->lastFrameTime(); }

}  // namespace kestrin

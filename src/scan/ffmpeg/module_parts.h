#pragma once

#include "scan/ffmpeg_module.h"

namespace kestrin::ffmpeg {

Result<std::unique_ptr<FrameSource>> openFrames(const std::filesystem::path& file, MediaTime start,
                                                bool convertWholeFrames);
Result<SampleTrackRead> demuxSampleTrack(const std::filesystem::path& file);
std::vector<std::string> demuxerExtensions();

}  // namespace kestrin::ffmpeg

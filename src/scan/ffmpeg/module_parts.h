#pragma once

#include "scan/ffmpeg_module.h"

namespace kestrin::ffmpeg {

std::unique_ptr<FrameSource> openFrames(const std::filesystem::path& file, MediaTime start, bool convertWholeFrames,
                                        std::string& error);
SampleTrackResult demuxSampleTrack(const std::filesystem::path& file);

}  // namespace kestrin::ffmpeg

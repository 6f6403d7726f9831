/*
 * Declares the five functions whose addresses fill the table the module's exported entry point
 * returns; the program reaches them only through those pointers, so each signature must agree with
 * its slot there.
 */
#pragma once

#include "scan/ffmpeg_module.h"

namespace kestrin::ffmpeg {

Result<std::unique_ptr<FrameSource>> openFrames(const DescriptorFile& file, MediaTime start, const FrameGrid* grid,
                                                bool convertWholeFrames);
Result<ContainerSamples> demuxSampleTrack(const DescriptorFile& file, std::uint64_t maxFrames);
std::vector<std::string> demuxerExtensions();
Status hearSound(const DescriptorFile& file, double seconds, int sampleRate, SoundListener& listener);
Result<std::unique_ptr<SoundSource>> openSound(const DescriptorFile& file, double from, SoundFormat format, double speed);

}  // namespace kestrin::ffmpeg

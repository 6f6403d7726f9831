#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "report/error.h"
#include "scan/decoded_audio.h"
#include "scan/frame_grid.h"
#include "scan/media_time.h"
#include "scan/sample_track_reader.h"
#include "scan/video_frame.h"

namespace kestrin {

// Decoded frames from the FFmpeg side, in presentation order from a start time.
class FrameSource {
public:
    virtual ~FrameSource() = default;
    virtual const VideoFrame* next() = 0;
    virtual MediaTime lastFrameTime() const = 0;
    // Before the first frame: the first `seconds` of the first sound track, mixed to mono at
    // `sampleRate`, decoded from the packets the frames are read from (as hearSound would) and
    // told to `listener`, so the file is read once. False when the frames are not read from the
    // file's start.
    virtual bool listenToSound(double seconds, int sampleRate, SoundListener& listener) = 0;
    // After the last frame wanted: the sound listened to read on alone where the frames stopped
    // short of it; how the hearing went.
    virtual Status heardSound() = 0;
};

// The sound as an audio output wants it: interleaved samples at its rate and channel count.
struct SoundFormat {
    int sampleRate = 48000;
    int channels = 2;
    bool floatSamples = true;  // 32-bit floats, else signed 16-bit
    int bytesPerFrame() const { return channels * (floatSamples ? 4 : 2); }
};

// Decoded sound from the FFmpeg side, from a start time on.
class SoundSource {
public:
    virtual ~SoundSource() = default;
    // Up to `frames` frames (a sample of every channel) into `out`; fewer only at the end.
    virtual std::size_t read(std::uint8_t* out, std::size_t frames) = 0;
};

// A regular file the module reads: the descriptor it was opened with (the module reads through a
// duplicate of its own, for as long as it reads), and the name FFmpeg's format guess looks at.
struct DescriptorFile {
    int descriptor = -1;
    std::filesystem::path name;
};

// What the media layer needs of FFmpeg. FFmpeg's libraries pull in well over a hundred shared
// objects that take longer to load than a whole key-frame scan of an MP4 file, so they live in a
// module of their own, loaded the first time a picture must be decoded or a container without
// sample tables demuxed.
struct FfmpegModule {
    // Frames from `start`, in the units of `grid` (the probe's, so that frame k is the probe's
    // frame k) or, without one, in units of the decoder's own choosing.
    Result<std::unique_ptr<FrameSource>> (*openFrames)(const DescriptorFile& file, MediaTime start,
                                                       const FrameGrid* grid, bool convertWholeFrames);
    // Fails (TooLarge, "more than N frames") at the first video packet beyond `maxFrames`.
    Result<ContainerSamples> (*demuxSampleTrack)(const DescriptorFile& file, std::uint64_t maxFrames);
    std::vector<std::string> (*demuxerExtensions)();
    // The first `seconds` of the file's first sound track, mixed to mono at `sampleRate`, told to
    // `listener` as they are decoded.
    Status (*hearSound)(const DescriptorFile& file, double seconds, int sampleRate, SoundListener& listener);
    // The first sound track from `from` seconds after the video's first frame (silence where the
    // sound starts later), resampled to `format`, `speed` times as fast (pitch and all, as tape).
    Result<std::unique_ptr<SoundSource>> (*openSound)(const DescriptorFile& file, double from, SoundFormat format,
                                                      double speed);
};

using LogFunction = void (*)(std::string_view line);
using FfmpegModuleEntry = const FfmpegModule* (*)(LogFunction log);
inline constexpr const char* kFfmpegModuleEntry = "kestrin_ffmpeg_module";
inline constexpr const char* kFfmpegModuleFile = "libkestrin_ffmpeg.so";

// The module, loaded on the first call, or why it cannot be loaded.
Result<const FfmpegModule*> ffmpegModule();

}  // namespace kestrin

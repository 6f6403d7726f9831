#pragma once

#include <filesystem>
#include <memory>

#include "report/error.h"
#include "scan/decoded_audio.h"
#include "scan/frame_grid.h"
#include "scan/media_file.h"
#include "scan/media_time.h"
#include "scan/video_frame.h"

namespace kestrin {

class FrameSource;

struct FrameReadOptions {
    // Converts every picture whole to RGB instead of reading single pixels from the decoder's
    // planes; slower, and there to check the fast path against.
    bool convertWholeFrames = false;
};

// Decoded frames of a file's first video track, in presentation order, from a start time to the
// end of the track. The first frame delivered is the one at the start time: reading seeks to the
// key frame at or before it and drops the frames in between.
class FrameReader {
public:
    using Options = FrameReadOptions;

    // Frames counted on the probe's grid: `start` and every frame time in its units, frame k of
    // a regular video at k x grid.frameDuration.
    static Result<std::unique_ptr<FrameReader>> open(const std::filesystem::path& file, MediaTime start,
                                                     const FrameGrid& grid, Options options = {});
    // Frames in units the reader chooses from the container, for reading a file unprobed.
    static Result<std::unique_ptr<FrameReader>> open(const std::filesystem::path& file, MediaTime start,
                                                     Options options = {});
    // The same from a file already open; the reader keeps a descriptor of its own.
    static Result<std::unique_ptr<FrameReader>> open(const MediaFile& file, MediaTime start, const FrameGrid& grid,
                                                     Options options = {});
    static Result<std::unique_ptr<FrameReader>> open(const MediaFile& file, MediaTime start, Options options = {});
    ~FrameReader();

    // The next frame, valid until the next call; nullptr at the end of the track.
    const VideoFrame* next();

    // Presentation time of the frame last delivered, in the grid's (or the reader's) units, the
    // first frame at 0.
    MediaTime lastFrameTime() const;

    // Before the first frame: the first seconds of the file's sound the listening asks for, mixed
    // to mono, decoded from the same reading as the frames and told to its listener. False when
    // the frames are not read from the file's start; the sound must then be read on its own.
    bool listenToSound(SoundListening& sound);
    // After the last frame wanted: fills the listening's `heard`, as hearSoundStart (or, without
    // a listener, readSoundStart) would.
    void heardSound(SoundListening& sound);

private:
    explicit FrameReader(std::unique_ptr<FrameSource> source);
    std::unique_ptr<FrameSource> source_;  // the FFmpeg module's decoder
    std::unique_ptr<SoundCollector> collected_;  // the sound heard, for a listening without a listener
};

}  // namespace kestrin

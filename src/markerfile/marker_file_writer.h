#pragma once

#include <cstdint>
#include <vector>

#include "timecode/frame_rate.h"

namespace kestrin {

// Builds the marker file in memory: a format-0 Standard MIDI File with one track, 9600 ticks per
// quarter note at 120 per minute, an SMPTE offset, and a marker "x" at the video start, the scan
// start and every cut. Used in the order begin, appendCut..., finish.
class MarkerFileWriter {
public:
    explicit MarkerFileWriter(const rateStructure& rate) : rate_(rate) {}

    // The header and the video-start marker, and a scan-start marker when the scan does not
    // begin at the video start. Distances are frames and never negative.
    void begin(std::int64_t distanceFromSessionToVideo, std::int64_t distanceFromVideoToStart);

    // A cut `frameDistance` frames after the previous marker.
    void appendCut(std::int64_t frameDistance);

    // A marker on tick `tick` counted from the file's start, for a marker placed by its time
    // rather than counted in frames; a tick before the previous marker's is taken as that one's.
    // The marker lies exactly on its tick, so the carry starts afresh.
    void appendMarkerAtTick(std::int64_t tick);

    // Closes the track and gives the whole file.
    const std::vector<std::uint8_t>& finish();

    const std::vector<std::uint8_t>& bytes() const { return buffer_; }
    double remainder() const { return remainder_; }
    std::int64_t subFrameDistance() const { return subFrameDistance_; }
    // The tick of the last marker written.
    std::int64_t position() const { return position_; }

private:
    void appendMarker(double exactTicks);
    void putMarker(std::int64_t delta);

    rateStructure rate_;
    std::vector<std::uint8_t> buffer_;
    double remainder_ = 0.0;
    std::int64_t subFrameDistance_ = 0;
    std::int64_t position_ = 0;
};

}  // namespace kestrin

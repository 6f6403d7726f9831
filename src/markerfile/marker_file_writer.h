#pragma once

#include <cstdint>
#include <string_view>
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
    // begin at the video start. Distances are frames and never negative. Markers say "x" unless
    // given a text of their own.
    void begin(std::int64_t distanceFromSessionToVideo, std::int64_t distanceFromVideoToStart,
               std::string_view videoStartText = kPlainText, std::string_view scanStartText = kPlainText);

    // A cut `frameDistance` frames after the previous marker.
    void appendCut(std::int64_t frameDistance, std::string_view text = kPlainText);

    // Where each marker lies, in ticks from the session start, in the order appended.
    const std::vector<std::int64_t>& markerTicks() const { return ticks_; }

    static constexpr std::string_view kPlainText = "x";

    // A marker on tick `tick` counted from the file's start, for a marker placed by its time
    // rather than counted in frames; a tick before the previous marker's is taken as that one's.
    // The marker lies exactly on its tick, so the carry starts afresh.
    void appendMarkerAtTick(std::int64_t tick, std::string_view text = kPlainText);

    // Closes the track and gives the whole file.
    const std::vector<std::uint8_t>& finish();

    const std::vector<std::uint8_t>& bytes() const { return buffer_; }
    double remainder() const { return remainder_; }
    std::int64_t subFrameDistance() const { return subFrameDistance_; }
    // The tick of the last marker written.
    std::int64_t position() const { return position_; }

private:
    void appendMarker(double exactTicks, std::string_view text);
    void putMarker(std::int64_t delta, std::string_view text);

    rateStructure rate_;
    std::vector<std::uint8_t> buffer_;
    double remainder_ = 0.0;
    std::int64_t subFrameDistance_ = 0;
    std::vector<std::int64_t> ticks_;
    std::int64_t position_ = 0;
};

}  // namespace kestrin

#include "markerfile/marker_file_writer.h"

#include "markerfile/delta_encoding.h"
#include "markerfile/tick_rounder.h"

namespace kestrin {
namespace {

constexpr std::size_t kTrackLengthOffset = 18;
constexpr std::size_t kTrackDataOffset = 22;

constexpr std::uint8_t kMarkerEvent[] = {0xFF, 0x06};  // marker meta event; its text follows
constexpr std::uint8_t kEmptyTextEvent[] = {0xFF, 0x01, 0x00};     // carries a too-long delta
constexpr std::uint8_t kEndOfTrack[] = {0x00, 0xFF, 0x2F, 0x00};

template <std::size_t N>
void put(std::vector<std::uint8_t>& buffer, const std::uint8_t (&bytes)[N]) {
    buffer.insert(buffer.end(), bytes, bytes + N);
}

void putDelta(std::vector<std::uint8_t>& buffer, std::int64_t delta) {
    const auto bytes = formatter(delta);
    buffer.insert(buffer.end(), bytes.begin(), bytes.end());
}

}  // namespace

void MarkerFileWriter::begin(std::int64_t distanceFromSessionToVideo, std::int64_t distanceFromVideoToStart,
                             std::string_view videoStartText, std::string_view scanStartText) {
    buffer_.clear();
    ticks_.clear();
    // The SMPTE offset's time is the same 00:57:00:02 in every file, as this file has always
    // carried it; no marker depends on it, each lies at its ticks from the session start. Only
    // the rate code in the hour byte follows the job.
    const std::uint8_t header[] = {
        'M', 'T', 'h', 'd', 0x00, 0x00, 0x00, 0x06,  // header chunk, length 6
        0x00, 0x00, 0x00, 0x01, 0x25, 0x80,          // format 0, one track, 9600 ticks per quarter
        'M', 'T', 'r', 'k', 0x00, 0x00, 0xFF, 0xFF,  // track chunk, length patched at the end
        0x00, 0xFF, 0x54, 0x05, rate_.rateByte, 0x39, 0x00, 0x02, 0x00,  // SMPTE offset
        0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,    // tempo 500000 us per quarter
    };
    put(buffer_, header);
    // The first delta starts the carry afresh: nothing is left over from an earlier run.
    remainder_ = 0.0;
    position_ = 0;
    appendMarker(static_cast<double>(distanceFromSessionToVideo) * rate_.ticksPerFrame, videoStartText);
    if (distanceFromVideoToStart > 0) {
        appendMarker(static_cast<double>(distanceFromVideoToStart) * rate_.ticksPerFrame + remainder_, scanStartText);
    }
}

void MarkerFileWriter::appendCut(std::int64_t frameDistance, std::string_view text) {
    appendMarker(static_cast<double>(frameDistance) * rate_.ticksPerFrame + remainder_, text);
}

void MarkerFileWriter::appendMarkerAtTick(std::int64_t tick, std::string_view text) {
    remainder_ = 0.0;
    putMarker(tick > position_ ? tick - position_ : 0, text);
}

void MarkerFileWriter::appendMarker(double exactTicks, std::string_view text) {
    putMarker(rounder(exactTicks, remainder_), text);
}

void MarkerFileWriter::putMarker(std::int64_t delta, std::string_view text) {
    subFrameDistance_ = delta;
    position_ += delta;
    ticks_.push_back(position_);
    // A delta longer than the format allows is carried by empty text events of the largest
    // delta, so the marker still lands on its exact tick and every reader accepts the file.
    while (delta > kMaxDelta) {
        putDelta(buffer_, kMaxDelta);
        put(buffer_, kEmptyTextEvent);
        delta -= kMaxDelta;
    }
    putDelta(buffer_, delta);
    put(buffer_, kMarkerEvent);
    putDelta(buffer_, static_cast<std::int64_t>(text.size()));
    buffer_.insert(buffer_.end(), text.begin(), text.end());
}

const std::vector<std::uint8_t>& MarkerFileWriter::finish() {
    put(buffer_, kEndOfTrack);
    // The whole 32-bit length: a long film's markers do not fit in 16 bits.
    const auto length = static_cast<std::uint32_t>(buffer_.size() - kTrackDataOffset);
    for (int i = 0; i < 4; ++i) {
        buffer_[kTrackLengthOffset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
    }
    return buffer_;
}

}  // namespace kestrin

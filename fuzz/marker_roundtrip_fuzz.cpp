// Cut lists at every frame rate through the marker-file writer and back through a reader that
// shares nothing with it: the file must be well formed, and every marker must lie on the tick
// nearest its exact position, however many markers and however long the gaps between them.
//
// Input: a rate row, the session-to-video and video-to-start distances, then cut distances,
// each distance one byte when small and more when large (see `distance`).
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>
#include <vector>

#include "fuzz_support.h"
#include "marker_file_check.h"
#include "markerfile/exclusive_file.h"
#include "markerfile/marker_file_writer.h"

namespace {

using kestrin::fuzz::require;

class Input {
public:
    explicit Input(std::span<const std::uint8_t> data) : data_(data) {}
    bool empty() const { return pos_ >= data_.size(); }
    std::uint8_t byte() { return empty() ? 0 : data_[pos_++]; }

    // Frames: most cuts are seconds apart, a few are hours apart, which takes deltas over the
    // largest the format holds (0x0FFFFFFF ticks is some 420000 frames).
    std::int64_t distance() {
        const std::uint8_t first = byte();
        if (first < 0xC0) return first;
        if (first < 0xF0) return (first & 0x3F) << 8 | byte();
        const std::int64_t wide = byte() << 16 | byte() << 8 | byte();
        return wide & 0x3FFFFF;  // up to some 4.2 million
    }

private:
    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
};

std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input input(std::span(data, size));
    const std::size_t row = input.byte() % kestrin::fuzz::kRows;
    const std::int64_t sessionToVideo = input.distance();
    const std::int64_t videoToStart = input.distance();

    // Where every marker belongs, in frames from the session start.
    std::vector<std::int64_t> frames = {sessionToVideo};
    if (videoToStart > 0) frames.push_back(sessionToVideo + videoToStart);

    kestrin::MarkerFileWriter writer(kestrin::FrameRateTable[row]);
    writer.begin(sessionToVideo, videoToStart);
    std::int64_t at = sessionToVideo + videoToStart;
    while (!input.empty()) {
        const std::int64_t cut = input.distance();
        writer.appendCut(cut);
        frames.push_back(at += cut);
    }

    const auto& folder = kestrin::fuzz::processFolder();
    const auto path = folder / "markers.mid";
    require(kestrin::writeNewFile(path, writer.finish()).ok(), "the file is written");
    const auto onDisk = readFile(path);
    std::filesystem::remove(path);
    require(onDisk == writer.bytes(), "the file holds what was built");

    const auto ticks = kestrin::fuzz::markerTicks(onDisk, row);
    require(ticks.size() == frames.size(), "one marker for the video start, the scan start and every cut");
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        require(ticks[i] == kestrin::fuzz::exactTick(row, frames[i]), "marker on the tick nearest its frame");
    }
    return 0;
}

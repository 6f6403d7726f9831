// libFuzzer target for the MIDI file reader and the conform, fed from memory:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Isrc fuzz/midi_conform_fuzz.cpp \
//       src/conform/midi_*.cpp src/conform/change_points.cpp src/markerfile/delta_encoding.cpp -o /tmp/midi_conform_fuzz
// Seeds in fuzz/corpus/midi_conform. Whatever the reader takes, the conform to an edit that
// removes, inserts and swaps picture must give a file the reader takes again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "conform/midi_conform.h"
#include "conform/midi_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrin;
    const auto file = readMidiFile(std::span(data, size));
    if (!file) {
        if (file.error().detail.empty()) std::abort();
        return 0;
    }
    // Old frames 0-240 at 25 fps, 2 s after tick 0: shot 70-75 trimmed, 105-130 removed, a
    // second of new picture, two shots swapped.
    const std::vector<Stretch> stretches = {{0, 70, 0}, {70, 25, std::nullopt}, {95, 30, 75},
                                            {125, 30, 130}, {155, 30, 180}, {185, 20, 160}, {205, 29, 210}};
    const PictureClock picture{2.0, 0.04, 240, 234, 25};
    for (const bool drop : {false, true}) {
        const MidiConform conformed = conformMidi(*file, stretches, picture, {.dropRemoved = drop});
        const auto bytes = writeMidiFile(conformed.file);
        // A delta too long for the format is the only refusal a conformed file may meet.
        if (!bytes) {
            if (bytes.error().kind != ErrorKind::OutOfRange) std::abort();
            continue;
        }
        const auto again = readMidiFile(*bytes);
        if (!again || again->tracks.size() != conformed.file.tracks.size()) std::abort();
    }
    return 0;
}

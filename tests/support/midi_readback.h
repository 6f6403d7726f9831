#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kestrin::test {

// A marker file as Debian's midicsv reads it: an independent reader that shares nothing with
// the writer, so a file it accepts with the right ticks is right.
struct MidiReadback {
    bool ok = false;             // midicsv accepted the file
    std::string error;           // what went wrong when it did not
    int division = 0;
    std::vector<int> smpteOffset;          // hour byte, minute, second, frame, fraction
    std::vector<std::int64_t> markerTicks; // absolute tick of every marker, in file order
    std::vector<std::string> markerTexts;  // and its text, as midicsv prints it unquoted
    std::int64_t endOfTrackTick = -1;
    struct Tempo {
        std::int64_t tick;
        std::int64_t microsPerQuarter;
    };
    std::vector<Tempo> tempos;
    struct TimeSignature {
        std::int64_t tick;
        int numerator, denominatorPower, clocksPerClick, thirtySecondsPerQuarter;
    };
    std::vector<TimeSignature> timeSignatures;
};

MidiReadback readWithMidicsv(const std::filesystem::path& file);

// What midicsv printed for a file (its errors too) and how it exited; `ran` is false when it
// could not be started.
struct MidicsvOutput {
    bool ran = false;
    int status = -1;
    std::string text;
};
MidicsvOutput runMidicsv(const std::filesystem::path& file);

// One line of midicsv's output split at its commas, the blanks after each comma dropped.
std::vector<std::string> midicsvFields(const std::string& line);

}  // namespace kestrin::test

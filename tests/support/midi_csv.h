#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kestrin::test {

// Any Standard MIDI File as Debian's midicsv prints it, one record a line: an independent
// reader of whole files, notes and tempo maps included.
struct CsvRecord {
    int track = 0;
    std::int64_t tick = 0;
    std::string type;                 // "Note_on_c", "Tempo", "Time_signature", ...
    std::vector<std::string> fields;  // what follows the type, unquoted
};

struct MidiCsv {
    bool ok = false;
    std::string error;
    int format = -1, tracks = 0, division = 0;
    std::vector<CsvRecord> records;
};

MidiCsv readAllWithMidicsv(const std::filesystem::path& file);

}  // namespace kestrin::test

/*
 * Turns midicsv's listing of a file into records, with the three header numbers kept apart from
 * them, by way of the process runner and line splitter that the marker reader uses too.
 */
#include "support/midi_csv.h"

#include "support/midi_readback.h"

#include <cstdio>
#include <sstream>

namespace kestrin::test {

MidiCsv readAllWithMidicsv(const std::filesystem::path& file) {
    MidiCsv result;
    const MidicsvOutput run = runMidicsv(file);
    if (!run.ran) {
        result.error = "cannot run midicsv";
        return result;
    }
    const std::string& output = run.text;
    const int status = run.status;
    std::stringstream lines(output);
    bool ended = false;
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> f = midicsvFields(line);
        for (std::string& x : f) {
            // A quoted text with a comma was split before this, so "a,b" arrives as two fields
            // with one quote each and keeps both.
            if (x.size() >= 2 && x.front() == '"' && x.back() == '"') x = x.substr(1, x.size() - 2);
        }
        if (f.size() < 3) continue;
        if (f[2] == "Header" && f.size() >= 6) {
            result.format = std::stoi(f[3]);
            result.tracks = std::stoi(f[4]);
            result.division = std::stoi(f[5]);
            continue;
        }
        if (f[2] == "End_of_file") ended = true;
        CsvRecord r{std::stoi(f[0]), std::stoll(f[1]), f[2], {f.begin() + 3, f.end()}};
        result.records.push_back(std::move(r));
    }
    // A listing cut short has no End_of_file record, so a zero status alone does not count as
    // success.
    result.ok = status == 0 && ended && output.find("Error") == std::string::npos;
    if (!result.ok) result.error = output.substr(0, 2000);
    return result;
}

}  // namespace kestrin::test

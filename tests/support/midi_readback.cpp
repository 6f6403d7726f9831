/*
 * Runs midicsv through the shell and picks a marker file's records out of its listing. runMidicsv
 * gathers the text, midicsvFields splits one line of it, and readWithMidicsv walks the lines once
 * and judges the result at the end. The fields it reads start with track, tick and type, so a
 * shorter line is passed over.
 */
#include "support/midi_readback.h"

#include <cstdio>
#include <sstream>

namespace kestrin::test {

std::vector<std::string> midicsvFields(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream in(line);
    for (std::string f; std::getline(in, f, ',');) {
        const auto b = f.find_first_not_of(' ');
        // A blank field becomes an empty string instead of vanishing, so the fields after it keep
        // their places.
        out.push_back(b == std::string::npos ? "" : f.substr(b));
    }
    return out;
}

MidicsvOutput runMidicsv(const std::filesystem::path& file) {
    MidicsvOutput out;
    const std::string command = "midicsv '" + file.string() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    char buf[65536];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.text.append(buf, n);
    // This is the raw wait status, not an exit code; zero still means a normal exit with code 0.
    out.status = ::pclose(pipe);
    out.ran = true;
    return out;
}

MidiReadback readWithMidicsv(const std::filesystem::path& file) {
    MidiReadback result;
    const MidicsvOutput run = runMidicsv(file);
    if (!run.ran) {
        result.error = "cannot run midicsv";
        return result;
    }
    const std::string& output = run.text;
    const int status = run.status;

    std::stringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const auto f = midicsvFields(line);
        if (f.size() < 3) continue;
        if (f[2] == "Header" && f.size() >= 6) result.division = std::stoi(f[5]);
        if (f[2] == "SMPTE_offset")
            for (std::size_t i = 3; i < f.size(); ++i) result.smpteOffset.push_back(std::stoi(f[i]));
        if (f[2] == "Marker_t") {
            result.markerTicks.push_back(std::stoll(f[1]));
            // The text is the rest of the line in quotes, commas and all.
            const auto open = line.find('"'), close = line.rfind('"');
            // With one quote or none, open equals close and the text is empty, so ticks and texts
            // stay the same length.
            result.markerTexts.push_back(open < close ? line.substr(open + 1, close - open - 1) : "");
        }
        if (f[2] == "Tempo" && f.size() >= 4) result.tempos.push_back({std::stoll(f[1]), std::stoll(f[3])});
        if (f[2] == "Time_signature" && f.size() >= 7) {
            result.timeSignatures.push_back(
                {std::stoll(f[1]), std::stoi(f[3]), std::stoi(f[4]), std::stoi(f[5]), std::stoi(f[6])});
        }
        // With several tracks the last one's end stays; -1 means that none was seen.
        if (f[2] == "End_track") result.endOfTrackTick = std::stoll(f[1]);
    }
    result.ok = status == 0 && output.find("Error") == std::string::npos && result.endOfTrackTick >= 0;
    if (!result.ok) result.error = output.substr(0, 2000);
    return result;
}

}  // namespace kestrin::test

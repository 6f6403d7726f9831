/*
 * Runs the ffmpeg and ffprobe command lines for the tests and moves whole files in and out of byte
 * vectors. Packet data is captured as comma-separated text, one line per packet, and parsed
 * strictly: one bad line discards the whole list. Such a failure is recorded in the running test
 * as well as returned, so callers need only stop on an empty result.
 */
#include "media_tools.h"

#include "support/shell.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace kestrin::test {
namespace {

// The whole text must be a number: "12x", "N/A" and an empty field all fail.
template <typename T>
bool parseNumber(const std::string& text, T& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

bool ffmpeg(const std::string& arguments, const std::filesystem::path& output) {
    // The arguments reach the shell as they are, so callers must quote paths within them; only the
    // output path is quoted here.
    return run("ffmpeg -v error -y -nostdin " + arguments + " " + shellQuote(output.string()));
}

std::optional<std::vector<ProbePacket>> probeVideoPackets(const std::filesystem::path& file) {
    // ffprobe prints the fields in its own order (pts, dts, duration, size, flags), whatever
    // the order asked for.
    const CommandOutput out = capture(
        "ffprobe -v error -select_streams v:0 -show_entries packet=pts,dts,duration,size,flags "
        "-of csv=p=0 " +
        shellQuote(file.string()));
    if (out.status != 0) {
        ADD_FAILURE() << "ffprobe failed on " << file << ":\n" << out.text;
        return std::nullopt;
    }
    std::vector<ProbePacket> packets;
    std::istringstream lines(out.text);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, ',');) fields.push_back(field);
        ProbePacket packet{};
        // A packet without a pts, dts or duration is printed with "N/A" there, so it too ends the
        // probe.
        if (fields.size() != 5 || !parseNumber(fields[0], packet.pts) || !parseNumber(fields[1], packet.dts) ||
            !parseNumber(fields[2], packet.duration) || !parseNumber(fields[3], packet.size)) {
            ADD_FAILURE() << "unexpected ffprobe line: " << line;
            return std::nullopt;
        }
        packet.key = fields[4].find('K') != std::string::npos;
        packets.push_back(packet);
    }
    return packets;
}

Bytes readBytes(const std::filesystem::path& file) {
    const std::string bytes = readFile(file);
    return Bytes(bytes.begin(), bytes.end());
}

void writeBytes(const std::filesystem::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace kestrin::test

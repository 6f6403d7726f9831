#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kestrin::test {

using Bytes = std::vector<std::uint8_t>;

// "ffmpeg -v error -y -nostdin " followed by `arguments`, with the output file last.
[[nodiscard]] bool ffmpeg(const std::string& arguments, const std::filesystem::path& output);

// One packet of the first video stream as ffprobe prints it, in file (decode) order.
struct ProbePacket {
    std::int64_t pts;
    std::int64_t dts;
    std::int64_t duration;
    std::uint32_t size;
    bool key;
};
// Empty (and a test failure recorded) when ffprobe fails or prints something unexpected.
std::optional<std::vector<ProbePacket>> probeVideoPackets(const std::filesystem::path& file);

Bytes readBytes(const std::filesystem::path& file);
void writeBytes(const std::filesystem::path& file, const Bytes& bytes);

}  // namespace kestrin::test

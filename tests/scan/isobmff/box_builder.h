#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "media_tools.h"

// Hand-made boxes, for what no encoder writes: stz2, empty edits, hostile counts.
namespace kestrin::test::boxes {

// Big-endian fields appended one after another.
class Fields {
public:
    Fields& u8(std::uint8_t v);
    Fields& u16(std::uint16_t v);
    Fields& u32(std::uint32_t v);
    Fields& u64(std::uint64_t v);
    Fields& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
    Fields& i64(std::int64_t v) { return u64(static_cast<std::uint64_t>(v)); }
    Fields& full(std::uint8_t version, std::uint32_t flags = 0);  // version and 24-bit flags
    Fields& bytes(const Bytes& more);
    const Bytes& data() const { return data_; }
    operator const Bytes&() const { return data_; }

private:
    Bytes data_;
};

Bytes box(std::string_view type, const Bytes& payload);       // 32-bit size
Bytes largeBox(std::string_view type, const Bytes& payload);  // size 1, then a 64-bit size
Bytes concat(std::initializer_list<Bytes> parts);

using Runs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;  // (sample_count, value)

Bytes stts(const Runs& runs);
Bytes ctts(std::uint8_t version, const std::vector<std::pair<std::uint32_t, std::int32_t>>& runs);
Bytes stss(const std::vector<std::uint32_t>& numbers);
Bytes stsz(const std::vector<std::uint32_t>& sizes);
Bytes stszUniform(std::uint32_t size, std::uint32_t count);
Bytes stz2(std::uint8_t fieldBits, const std::vector<std::uint32_t>& sizes);
Bytes elst(std::uint8_t version, const std::vector<std::int64_t>& mediaTimes);
Bytes tkhd(std::uint8_t version, std::uint32_t trackId);
Bytes mdhd(std::uint8_t version, std::uint32_t timeScale);
Bytes hdlr(std::string_view handler);

struct Track {
    std::string_view handler = "vide";
    Bytes tkhd = boxes::tkhd(0, 1);
    Bytes mdhd = boxes::mdhd(0, 600);
    std::optional<Bytes> elst;
    std::vector<Bytes> tables;  // stbl children
};
Bytes trak(const Track& track);

// ftyp, the moov holding `moovChildren`, then an mdat of `mdatBytes` zeros.
Bytes file(const std::vector<Bytes>& moovChildren, std::size_t mdatBytes = 4096);

// The top-level boxes of a file as they lie, for tests that cut or rewrite them.
struct Placed {
    std::string type;
    std::size_t offset;
    std::size_t size;
};
std::vector<Placed> topLevel(const Bytes& file);
std::optional<Placed> findTopLevel(const std::vector<Placed>& boxes, std::string_view type);

}  // namespace kestrin::test::boxes

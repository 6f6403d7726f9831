/*
 * Builds ISO base media (MP4) boxes in memory for tests, from single big-endian fields up to a
 * whole file. Fields collects a payload, box puts size and type in front of it, and the table
 * functions return finished boxes that trak nests into a track and file places under moov. Nearly
 * all values are written as given, without checks, so a caller can also describe tables that
 * contradict each other. topLevel goes the other way and finds where the outermost boxes of such a
 * file lie.
 */
#include "box_builder.h"

#include <stdexcept>

namespace kestrin::test::boxes {
namespace {

// The header has exactly four bytes for the type; another length would shift everything after it.
void appendType(Bytes& out, std::string_view type) {
    if (type.size() != 4) throw std::invalid_argument("a box type has four characters");
    out.insert(out.end(), type.begin(), type.end());
}

}  // namespace

Fields& Fields::u8(std::uint8_t v) {
    data_.push_back(v);
    return *this;
}
// High byte first: 0x55C4 becomes 55 C4. The wider writers split their value the same way, so the
// byte order is decided here.
Fields& Fields::u16(std::uint16_t v) { return u8(static_cast<std::uint8_t>(v >> 8)).u8(static_cast<std::uint8_t>(v)); }
Fields& Fields::u32(std::uint32_t v) {
    return u16(static_cast<std::uint16_t>(v >> 16)).u16(static_cast<std::uint16_t>(v));
}
Fields& Fields::u64(std::uint64_t v) {
    return u32(static_cast<std::uint32_t>(v >> 32)).u32(static_cast<std::uint32_t>(v));
}
// One version byte and 24 bits of flags: version 0 with flags 3 gives 00 00 00 03. The top byte of
// flags is dropped.
Fields& Fields::full(std::uint8_t version, std::uint32_t flags) {
    return u8(version).u8(static_cast<std::uint8_t>(flags >> 16)).u16(static_cast<std::uint16_t>(flags));
}
Fields& Fields::bytes(const Bytes& more) {
    data_.insert(data_.end(), more.begin(), more.end());
    return *this;
}

// The size counts its own eight header bytes, so an empty payload gives 8. The total must fit 32
// bits.
Bytes box(std::string_view type, const Bytes& payload) {
    Bytes out = Fields().u32(static_cast<std::uint32_t>(8 + payload.size()));
    appendType(out, type);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// A size field of 1 says that the real size follows the type as 64 bits. The header is then 16
// bytes, and a payload of 4 gives a size of 20.
Bytes largeBox(std::string_view type, const Bytes& payload) {
    Bytes out = Fields().u32(1);
    appendType(out, type);
    const Bytes size = Fields().u64(16 + payload.size());
    out.insert(out.end(), size.begin(), size.end());
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Each run is a sample count and the duration they share: {90, 512} stands for 90 samples of 512
// units.
Bytes stts(const Runs& runs) {
    Fields f;
    f.full(0).u32(static_cast<std::uint32_t>(runs.size()));
    for (const auto& [count, delta] : runs) f.u32(count).u32(delta);
    return box("stts", f);
}

// Version 0 defines the offsets as unsigned and version 1 as signed; the caller must pick the
// version that suits its offsets.
Bytes ctts(std::uint8_t version, const std::vector<std::pair<std::uint32_t, std::int32_t>>& runs) {
    Fields f;
    f.full(version).u32(static_cast<std::uint32_t>(runs.size()));
    for (const auto& [count, offset] : runs) f.u32(count).i32(offset);
    return box("ctts", f);
}

// Sample numbers count from 1. An empty list still writes the box, which means no sync samples,
// whereas leaving the box out means that every sample is one.
Bytes stss(const std::vector<std::uint32_t>& numbers) {
    Fields f;
    f.full(0).u32(static_cast<std::uint32_t>(numbers.size()));
    for (const auto n : numbers) f.u32(n);
    return box("stss", f);
}

Bytes stsz(const std::vector<std::uint32_t>& sizes) {
    Fields f;
    // A zero in the common size field announces that a table of single sizes follows.
    f.full(0).u32(0).u32(static_cast<std::uint32_t>(sizes.size()));
    for (const auto s : sizes) f.u32(s);
    return box("stsz", f);
}

// A nonzero size holds for all samples and no table follows, so the box stays 20 bytes long
// whatever count it claims.
Bytes stszUniform(std::uint32_t size, std::uint32_t count) {
    return box("stsz", Fields().full(0).u32(size).u32(count));
}

Bytes stz2(std::uint8_t fieldBits, const std::vector<std::uint32_t>& sizes) {
    Fields f;
    // Three reserved bytes come before the field width.
    f.full(0).u8(0).u16(0).u8(fieldBits).u32(static_cast<std::uint32_t>(sizes.size()));
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        if (fieldBits == 4) {
            // High nibble first; an odd count leaves the last low nibble zero.
            if (i % 2 == 1) continue;
            const std::uint32_t low = i + 1 < sizes.size() ? sizes[i + 1] : 0;
            // Sizes 3, 5, 7 pack into 35 70. Each size must be below 16, or the low one spills
            // into its neighbour's bits.
            f.u8(static_cast<std::uint8_t>(sizes[i] << 4 | low));
        } else if (fieldBits == 8) {
            f.u8(static_cast<std::uint8_t>(sizes[i]));
        } else {
            f.u16(static_cast<std::uint16_t>(sizes[i]));
        }
    }
    return box("stz2", f);
}

// Version 1 writes duration and media time as 64 bits, version 0 as 32, so there the time must
// fit. A media time of -1 marks an empty edit.
Bytes elst(std::uint8_t version, const std::vector<std::int64_t>& mediaTimes) {
    Fields f;
    f.full(version).u32(static_cast<std::uint32_t>(mediaTimes.size()));
    for (const auto t : mediaTimes) {
        if (version == 1) {
            f.u64(1000).i64(t);
        } else {
            f.u32(1000).i32(static_cast<std::int32_t>(t));
        }
        f.u16(1).u16(0);  // media rate 1.0
    }
    return box("elst", f);
}

// Version 1 widens the two dates and the duration to 64 bits, which moves the track id from
// payload byte 12 to byte 20. Flags 3 mean enabled and used in the movie.
Bytes tkhd(std::uint8_t version, std::uint32_t trackId) {
    Fields f;
    f.full(version, 3);
    if (version == 1) {
        f.u64(0).u64(0).u32(trackId).u32(0).u64(0);
    } else {
        f.u32(0).u32(0).u32(trackId).u32(0).u32(0);
    }
    f.bytes(Bytes(60, 0));  // layer, volume, matrix, width, height: unread here
    return box("tkhd", f);
}

Bytes mdhd(std::uint8_t version, std::uint32_t timeScale) {
    Fields f;
    f.full(version);
    if (version == 1) {
        // As in tkhd, the wider dates move the field that matters: the time scale sits at payload
        // byte 20 here, and at 12 in version 0.
        f.u64(0).u64(0).u32(timeScale).u64(0);
    } else {
        f.u32(0).u32(0).u32(timeScale).u32(0);
    }
    f.u16(0x55C4).u16(0);  // language "und"
    return box("mdhd", f);
}

Bytes hdlr(std::string_view handler) {
    Fields f;
    f.full(0).u32(0);
    Bytes payload = f;
    payload.insert(payload.end(), handler.begin(), handler.end());
    payload.resize(payload.size() + 13, 0);  // reserved and an empty name
    return box("hdlr", payload);
}

Bytes trak(const Track& track) {
    Bytes stbl;
    for (const auto& table : track.tables) stbl.insert(stbl.end(), table.begin(), table.end());
    const Bytes minf = box("minf", box("stbl", stbl));
    const Bytes mdia = box("mdia", concat({track.mdhd, hdlr(track.handler), minf}));
    // Without an edit list edts is left out altogether, not written empty.
    const Bytes edts = track.elst ? box("edts", *track.elst) : Bytes{};
    return box("trak", concat({track.tkhd, edts, mdia}));
}

// The children must be finished boxes. moov comes before mdat, so the length of moov decides where
// the media data starts.
Bytes file(const std::vector<Bytes>& moovChildren, std::size_t mdatBytes) {
    Bytes moov;
    for (const auto& child : moovChildren) moov.insert(moov.end(), child.begin(), child.end());
    const Bytes ftyp = box("ftyp", Fields().u32(0x69736F6D).u32(0x200).u32(0x69736F6D));  // isom
    return concat({ftyp, box("moov", moov), box("mdat", Bytes(mdatBytes, 0))});
}

std::vector<Placed> topLevel(const Bytes& file) {
    std::vector<Placed> out;
    auto read = [&](std::size_t at, int width) {
        std::uint64_t v = 0;
        // at() throws if a 64-bit size is announced but the file ends before it.
        for (int i = 0; i < width; ++i) v = v << 8 | file.at(at + static_cast<std::size_t>(i));
        return v;
    };
    std::size_t offset = 0;
    while (offset + 8 <= file.size()) {
        std::uint64_t size = read(offset, 4);
        if (size == 1) size = read(offset + 8, 8);
        // A size of 0 means the box runs to the end of the file.
        if (size == 0) size = file.size() - offset;
        // Comparing with the bytes left avoids offset + size, which could wrap for a huge 64-bit
        // size. The lower bound keeps the walk moving past each header.
        if (size < 8 || size > file.size() - offset) throw std::runtime_error("test file has a broken box");
        out.push_back({std::string(file.begin() + static_cast<std::ptrdiff_t>(offset + 4),
                                   file.begin() + static_cast<std::ptrdiff_t>(offset + 8)),
                       offset, static_cast<std::size_t>(size)});
        offset += static_cast<std::size_t>(size);
    }
    return out;
}

// Returns the first match in file order, or nothing if the type is absent.
std::optional<Placed> findTopLevel(const std::vector<Placed>& boxes, std::string_view type) {
    for (const auto& b : boxes) {
        if (b.type == type) return b;
    }
    return std::nullopt;
}

}  // namespace kestrin::test::boxes

// Writes small sparse MP4 files whose boxes claim far more than they hold, for measuring what
// reading them costs in memory (see run.sh). Each takes a few kilobytes on disk.
//
//   sparse_claims FOLDER
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void put32(Bytes& b, std::uint64_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
}

Bytes box(const char* type, const Bytes& payload, std::uint64_t claimed = 0) {
    Bytes b;
    put32(b, claimed ? claimed : 8 + payload.size());
    b.insert(b.end(), type, type + 4);
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes fields(std::initializer_list<std::uint32_t> values) {
    Bytes b;
    for (auto v : values) put32(b, v);
    return b;
}

// A video trak at `timeScale` whose stbl holds `tables`.
Bytes trak(std::uint32_t timeScale, const Bytes& tables) {
    const Bytes tkhd = box("tkhd", fields({0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    const Bytes mdhd = box("mdhd", fields({0, 0, 0, timeScale, 0, 0}));
    const Bytes hdlr = box("hdlr", join({fields({0, 0}), Bytes{'v', 'i', 'd', 'e'}, fields({0, 0, 0, 0})}));
    return box("trak", join({tkhd, box("mdia", join({mdhd, hdlr, box("minf", box("stbl", tables))}))}));
}

const Bytes kFtyp = box("ftyp", join({Bytes{'i', 's', 'o', 'm'}, fields({0x200}), Bytes{'i', 's', 'o', 'm'}}));

// `head`, then zeros up to `size` bytes: a hole on disk.
bool writeSparse(const std::filesystem::path& path, const Bytes& head, std::uint64_t size) {
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
        if (!out) return false;
    }
    std::error_code ec;
    std::filesystem::resize_file(path, size, ec);
    return !ec;
}

// An mdat from `offset` to `size`, for a file whose tables need that many bytes of samples.
Bytes mdatTo(std::uint64_t offset, std::uint64_t size) {
    Bytes b;
    put32(b, 1);
    b.insert(b.end(), {'m', 'd', 'a', 't'});
    put32(b, (size - offset) >> 32);
    put32(b, (size - offset) & 0xFFFFFFFFu);
    return b;
}

// `samples` samples of one byte each, one tick apart at `timeScale`: tables of a few bytes.
bool uniformClaim(const std::filesystem::path& path, std::uint32_t samples, std::uint32_t timeScale) {
    const Bytes tables = join({box("stts", fields({0, 1, samples, 1})), box("stsz", fields({0, 1, samples}))});
    const Bytes head = join({kFtyp, box("moov", trak(timeScale, tables))});
    const std::uint64_t size = head.size() + 16 + samples;
    return writeSparse(path, join({head, mdatTo(head.size(), size)}), size);
}

// `samples` samples of one byte each in one chunk, in a file of 4 KB that holds none of them: the
// sample-table reader hands it to the demuxer, which must not build the index it claims.
bool claimBeyondTheFile(const std::filesystem::path& path, std::uint32_t samples) {
    const Bytes tables = join({box("stts", fields({0, 1, samples, 1})), box("stsz", fields({0, 1, samples})),
                               box("stsc", fields({0, 1, 1, samples, 1})), box("stco", fields({0, 1, 200}))});
    const Bytes head = join({kFtyp, box("moov", trak(30, tables))});
    return writeSparse(path, join({head, box("mdat", Bytes(4096 - head.size() - 8, 0))}), 4096);
}

// A box header claiming `size` bytes, its payload to follow.
Bytes header(const char* type, std::uint64_t size) {
    Bytes b;
    put32(b, size);
    b.insert(b.end(), type, type + 4);
    return b;
}

void append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

// An stsz listing `samples` sizes, all of them zeros in a hole.
bool tableClaim(const std::filesystem::path& path, std::uint32_t samples) {
    const Bytes tkhd = box("tkhd", fields({0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    const Bytes mdhd = box("mdhd", fields({0, 0, 0, 30, 0, 0}));
    const Bytes hdlr = box("hdlr", join({fields({0, 0}), Bytes{'v', 'i', 'd', 'e'}, fields({0, 0})}));
    const Bytes stts = box("stts", fields({0, 1, samples, 1}));
    // The table's header; its entries, and so the end of every box around it, lie in the hole.
    const std::uint64_t stsz = 20 + std::uint64_t{4} * samples;
    const std::uint64_t stbl = 8 + stts.size() + stsz, minf = 8 + stbl, mdia = 8 + mdhd.size() + hdlr.size() + minf;
    const std::uint64_t trak = 8 + tkhd.size() + mdia, moov = 8 + trak;
    Bytes head = kFtyp;
    append(head, header("moov", moov));
    append(head, header("trak", trak));
    append(head, tkhd);
    append(head, header("mdia", mdia));
    append(head, mdhd);
    append(head, hdlr);
    append(head, header("minf", minf));
    append(head, header("stbl", stbl));
    append(head, stts);
    append(head, header("stsz", stsz));
    append(head, fields({0, 0, samples}));
    if (!writeSparse(path, head, kFtyp.size() + moov)) return false;
    std::ofstream out(path, std::ios::binary | std::ios::app);
    const Bytes mdat = box("mdat", Bytes(16, 0));
    out.write(reinterpret_cast<const char*>(mdat.data()), static_cast<std::streamsize>(mdat.size()));
    return static_cast<bool>(out);
}

// A moov of nearly 1 GiB: a real trak of three samples, then a free box over the rest.
bool bigMoov(const std::filesystem::path& path) {
    const Bytes tables = join({box("stts", fields({0, 1, 3, 1})), box("stsz", fields({0, 0, 3, 10, 20, 30}))});
    const Bytes track = trak(25, tables);
    const std::uint64_t moovSize = (std::uint64_t{1} << 30) - 4096;
    Bytes head = kFtyp;
    append(head, header("moov", moovSize));
    append(head, track);
    append(head, header("free", moovSize - 8 - track.size()));
    const std::uint64_t moovEnd = kFtyp.size() + moovSize;
    if (!writeSparse(path, head, moovEnd)) return false;
    std::ofstream out(path, std::ios::binary | std::ios::app);
    const Bytes mdat = box("mdat", Bytes(60, 0));
    out.write(reinterpret_cast<const char*>(mdat.data()), static_cast<std::streamsize>(mdat.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sparse_claims FOLDER\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    const bool ok = uniformClaim(dir / "claims_2pow25_samples.mp4", 1u << 25, 30) &&
                    uniformClaim(dir / "claims_a_day_at_120fps.mp4", 24u * 3600 * 120, 120) &&
                    tableClaim(dir / "claims_2pow25_sizes.mp4", 1u << 25) && bigMoov(dir / "moov_of_1gib.mp4") &&
                    claimBeyondTheFile(dir / "claims_11m_beyond_the_file.mp4", 11'000'000);
    if (!ok) std::fprintf(stderr, "sparse_claims: could not write into %s\n", argv[1]);
    return ok ? 0 : 1;
}

#pragma once

// A reader of Standard MIDI Files written from the file format alone, sharing nothing with the
// marker-file writer, so that the two cannot agree on a mistake. It takes only what a marker
// file may hold: one header chunk and one track chunk of meta events, nothing after them.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kestrin::fuzz {

struct SmfEvent {
    std::int64_t tick = 0;  // absolute
    std::uint32_t delta = 0;
    std::uint8_t type = 0;  // meta-event type
    std::vector<std::uint8_t> data;
};

struct Smf {
    std::uint16_t format = 0;
    std::uint16_t tracks = 0;
    std::uint16_t division = 0;
    std::vector<SmfEvent> events;  // the last is always end of track
};

class SmfReader {
public:
    explicit SmfReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // Nothing, and the reason in `error`, unless the bytes are a well-formed file as above.
    std::optional<Smf> read(std::string& error) {
        Smf smf;
        if (!tag("MThd") || big(4) != 6) return fail(error, "header chunk");
        smf.format = static_cast<std::uint16_t>(big(2));
        smf.tracks = static_cast<std::uint16_t>(big(2));
        smf.division = static_cast<std::uint16_t>(big(2));
        if (!tag("MTrk")) return fail(error, "track chunk tag");
        const std::uint64_t length = big(4);
        if (!ok_ || pos_ + length != bytes_.size()) return fail(error, "track length differs from the data");
        std::int64_t tick = 0;
        while (pos_ < bytes_.size()) {
            SmfEvent event;
            const auto delta = quantity();
            if (!delta) return fail(error, "delta");
            event.delta = *delta;
            tick += *delta;
            event.tick = tick;
            if (byte() != 0xFF) return fail(error, "an event other than a meta event");
            event.type = byte();
            const auto size = quantity();
            if (!ok_ || event.type >= 0x80 || !size || *size > bytes_.size() - pos_) return fail(error, "meta event");
            event.data.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_),
                              bytes_.begin() + static_cast<std::ptrdiff_t>(pos_ + *size));
            pos_ += *size;
            const bool end = event.type == 0x2F;
            if (end && (!event.data.empty() || pos_ != bytes_.size())) return fail(error, "end of track not last");
            smf.events.push_back(std::move(event));
            if (end) return smf;
        }
        return fail(error, "no end of track");
    }

private:
    static std::nullopt_t fail(std::string& error, const char* why) {
        error = why;
        return std::nullopt;
    }

    std::uint8_t byte() {
        if (pos_ >= bytes_.size()) {
            ok_ = false;
            return 0;
        }
        return bytes_[pos_++];
    }
    std::uint64_t big(int count) {
        std::uint64_t v = 0;
        for (int i = 0; i < count; ++i) v = v << 8 | byte();
        return v;
    }
    bool tag(const char (&name)[5]) {
        for (int i = 0; i < 4; ++i) {
            if (byte() != static_cast<std::uint8_t>(name[i])) return false;
        }
        return ok_;
    }
    // A variable-length quantity in its shortest form, at most four bytes.
    std::optional<std::uint32_t> quantity() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const std::uint8_t b = byte();
            if (!ok_ || (i == 0 && b == 0x80)) return std::nullopt;
            v = v << 7 | (b & 0x7Fu);
            if (!(b & 0x80)) return v;
        }
        return std::nullopt;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

}  // namespace kestrin::fuzz

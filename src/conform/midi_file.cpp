/*
 * Turns the bytes of a Standard MIDI File into tracks of events at absolute ticks, and such tracks
 * back into bytes. Reading by path checks the file and loads it whole, then passes it to the
 * reader of bytes, which checks the header, walks the chunks and gives each track chunk to
 * readTrack through a Cursor confined to it. Deltas are summed into ticks on reading and worked
 * out again on writing. The first fault ends a read with an error, so no partly read file comes
 * back.
 */
#include "conform/midi_file.h"

#include <algorithm>
#include <fstream>

#include "markerfile/delta_encoding.h"

namespace kestrin {
namespace {

Error malformed(const std::string& why, std::size_t at) {
    return {ErrorKind::Malformed, why + " at byte " + std::to_string(at)};
}

// A cursor over one chunk that never leaves it.
class Cursor {
public:
    // `base` is where the chunk's data begins in the file, so offset() gives a position in the
    // whole file for error messages. With a six-byte header, the data of the chunk after it begins
    // at 14 + 8 = 22.
    Cursor(std::span<const std::uint8_t> bytes, std::size_t base) : bytes_(bytes), base_(base) {}

    bool atEnd() const { return pos_ >= bytes_.size(); }
    std::size_t offset() const { return base_ + pos_; }
    // Cannot wrap below zero: byte() and take() check before they move pos_, so it never passes
    // the end.
    std::size_t left() const { return bytes_.size() - pos_; }
    bool byte(std::uint8_t& out) {
        if (atEnd()) return false;
        out = bytes_[pos_++];
        return true;
    }
    bool peek(std::uint8_t& out) const {
        if (atEnd()) return false;
        out = bytes_[pos_];
        return true;
    }
    // A variable-length quantity of at most four bytes.
    bool quantity(std::uint32_t& out) {
        out = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t b = 0;
            if (!byte(b)) return false;
            // Seven bits a byte, highest first: 0x81 0x48 gives 1, then 1 * 128 + 72 = 200.
            out = out << 7 | (b & 0x7Fu);
            if (!(b & 0x80)) return true;
        }
        return false;
    }
    bool take(std::size_t n, std::vector<std::uint8_t>& out) {
        // Compared with what is left before anything is allocated, so a huge declared length costs
        // no memory and leaves the position where it was.
        if (n > left()) return false;
        out.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_), bytes_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
        pos_ += n;
        return true;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t base_;
    std::size_t pos_ = 0;
};

// Big-endian and without a bounds check: the caller has made sure that `count` bytes, four at
// most, lie at `at`. The bytes 0x01 0xE0 give 480.
std::uint32_t big(std::span<const std::uint8_t> b, std::size_t at, int count) {
    std::uint32_t v = 0;
    for (int i = 0; i < count; ++i) v = v << 8 | b[at + static_cast<std::size_t>(i)];
    return v;
}

// Program change (0xC0) and channel pressure (0xD0) carry one data byte, the other channel
// messages two. The low four bits are the channel and are masked off: 0xC5 gives 1, 0x93 gives 2.
std::size_t channelDataBytes(std::uint8_t status) { return (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2; }

Result<MidiTrack> readTrack(Cursor in) {
    MidiTrack track;
    std::int64_t tick = 0;
    // 0 stands for no running status; it cannot be mistaken for one, as a status byte is at least
    // 0x80.
    std::uint8_t running = 0;
    while (!in.atEnd()) {
        std::uint32_t delta = 0;
        if (!in.quantity(delta)) return malformed("a delta longer than four bytes or cut short", in.offset());
        tick += delta;
        MidiEvent event;
        event.tick = tick;
        std::uint8_t first = 0;
        if (!in.peek(first)) return malformed("a delta with no event after it", in.offset());
        // The byte was only peeked at, so a data byte is still there for take() below. After 90 3C
        // 40, the bytes 00 3E 40 are a delta of 0 and a second 0x90 with the data 3E 40.
        if (first < 0x80) {
            if (running == 0) return malformed("a data byte with no status to run on", in.offset());
            event.status = running;
        } else {
            in.byte(first);
            event.status = first;
        }
        const std::size_t at = in.offset();
        if (event.status < 0xF0) {
            running = event.status;
            const std::size_t n = channelDataBytes(event.status);
            if (!in.take(n, event.data)) return malformed("a channel message cut short", at);
            for (std::uint8_t d : event.data) {
                if (d >= 0x80) return malformed("a channel message with a status byte among its data", at);
            }
        } else if (event.status == 0xF0 || event.status == 0xF7) {
            // System exclusives and meta events cancel running status, so a data byte where the
            // next event should begin is refused.
            running = 0;
            std::uint32_t length = 0;
            if (!in.quantity(length) || !in.take(length, event.data)) return malformed("a system exclusive cut short", at);
        } else if (event.status == 0xFF) {
            running = 0;
            std::uint32_t length = 0;
            if (!in.byte(event.metaType) || event.metaType >= 0x80 || !in.quantity(length) || !in.take(length, event.data)) {
                return malformed("a meta event cut short or of no type", at);
            }
            // Caught before the push below, so the event is never stored; the writer makes its own
            // from endTick.
            if (event.metaType == midi::kEndOfTrack) {
                track.endTick = tick;
                // Whatever follows an end of track in its chunk is not part of the track.
                return track;
            }
        } else {
            // Reached by 0xF1 to 0xF6 and 0xF8 to 0xFE.
            return malformed("a system message that a file cannot hold", at);
        }
        track.events.push_back(std::move(event));
    }
    track.endTick = tick;
    return track;
}

void putQuantity(std::vector<std::uint8_t>& out, std::int64_t n) {
    const auto bytes = formatter(n);
    out.insert(out.end(), bytes.begin(), bytes.end());
}

}  // namespace

double MidiDivision::smpteTicksPerSecond() const {
    // -29 means 30 drop frame, which runs at about 29.97 frames a second. The other formats are
    // the negated rate: -25 with 40 ticks a frame gives 1000 ticks a second.
    const double fps = smpteFormat == -29 ? 30000.0 / 1001.0 : -static_cast<double>(smpteFormat);
    return fps * ticksPerFrame;
}

Result<MidiFile> readMidiFile(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > midi::kLargestFile) return Error{ErrorKind::TooLarge, "larger than any cue: " + std::to_string(bytes.size()) + " bytes"};
    // 14 is the chunk's type and length (8) and the three fields of the header (6). The size is
    // tested first because big() does not check it.
    if (bytes.size() < 14 || big(bytes, 0, 4) != 0x4D546864) return Error{ErrorKind::WrongFormat, "not a Standard MIDI File (no MThd header)"};
    const std::uint32_t headerLength = big(bytes, 4, 4);
    // A header longer than six bytes is accepted; its extra bytes are stepped over when `pos` is
    // set below.
    if (headerLength < 6 || headerLength > bytes.size() - 8) return malformed("a header chunk of a wrong length", 4);
    MidiFile file;
    file.format = static_cast<std::uint16_t>(big(bytes, 8, 2));
    const std::uint32_t declared = big(bytes, 10, 2);
    const std::uint32_t division = big(bytes, 12, 2);
    if (file.format == 2) return Error{ErrorKind::Unsupported, "format 2 (independent sequences) is not supported, only formats 0 and 1"};
    if (file.format > 2) return Error{ErrorKind::Malformed, "format " + std::to_string(file.format) + " does not exist"};
    // The top bit marks SMPTE timing: 0xE728 splits into 0xE7, which is -25 as a signed byte, and
    // 0x28, which is 40 ticks a frame. The 0 in ticksPerQuarter is what smpte() tests.
    if (division & 0x8000) {
        file.division.ticksPerQuarter = 0;
        file.division.smpteFormat = static_cast<std::int8_t>(division >> 8);
        file.division.ticksPerFrame = static_cast<std::uint8_t>(division & 0xFF);
        const int f = file.division.smpteFormat;
        if ((f != -24 && f != -25 && f != -29 && f != -30) || file.division.ticksPerFrame == 0) {
            return Error{ErrorKind::Unsupported, "an SMPTE division of " + std::to_string(-f) + " frames a second and " +
                                                     std::to_string(file.division.ticksPerFrame) + " ticks a frame"};
        }
    } else {
        // A 0 let through here would make smpte() take the file as timed by SMPTE.
        if (division == 0) return malformed("a division of 0 ticks per quarter note", 12);
        file.division.ticksPerQuarter = static_cast<std::uint16_t>(division);
    }
    std::size_t pos = 8 + headerLength;
    // `pos` never passes the end, as each length is checked before it is added, so the subtraction
    // cannot wrap. Fewer than eight bytes left over cannot hold a chunk header and are ignored.
    while (bytes.size() - pos >= 8) {
        const std::uint32_t type = big(bytes, pos, 4), length = big(bytes, pos + 4, 4);
        if (length > bytes.size() - pos - 8) return malformed("a chunk longer than the file", pos);
        if (type == 0x4D54726B) {
            auto track = readTrack(Cursor(bytes.subspan(pos + 8, length), pos + 8));
            if (!track) return track.error();
            file.tracks.push_back(std::move(*track));
        }
        pos += 8 + length;
    }
    if (file.tracks.empty()) return Error{ErrorKind::Malformed, "no track chunk"};
    // Only track chunks are counted, so skipped chunks of other types do not upset the comparison.
    if (file.tracks.size() != declared) {
        return Error{ErrorKind::Malformed, "the header declares " + std::to_string(declared) + " tracks, the file holds " +
                                               std::to_string(file.tracks.size())};
    }
    if (file.format == 0 && file.tracks.size() != 1) return Error{ErrorKind::Malformed, "format 0 with more than one track"};
    return file;
}

Result<MidiFile> readMidiFile(const std::filesystem::path& path) {
    std::error_code ec;
    // The overloads taking an error code report a failure in `ec` instead of throwing.
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) return Error{ErrorKind::NotFound, "no file at " + path.string()};
    if (!std::filesystem::is_regular_file(status)) return Error{ErrorKind::NotRegularFile, path.string() + " is not a file"};
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return Error{ErrorKind::NotReadable, ec.message()};
    if (size > midi::kLargestFile) return Error{ErrorKind::TooLarge, "larger than any cue: " + std::to_string(size) + " bytes"};
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // Covers a file that would not open as well as one that gave fewer bytes than its size
    // promised.
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        return Error{ErrorKind::NotReadable, "cannot read " + path.string()};
    }
    return readMidiFile(std::span<const std::uint8_t>(bytes));
}

Result<std::vector<std::uint8_t>> writeMidiFile(const MidiFile& file) {
    if (file.tracks.size() > 0xFFFF) return Error{ErrorKind::OutOfRange, "more than 65535 tracks"};
    std::vector<std::uint8_t> out = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
    // Going through an unsigned byte keeps the sign from spreading over the upper bits: -25
    // becomes 0xE7, and with 40 ticks a frame the field is 0xE728.
    const std::uint32_t division = file.division.smpte()
                                       ? (static_cast<std::uint32_t>(static_cast<std::uint8_t>(file.division.smpteFormat)) << 8) |
                                             file.division.ticksPerFrame
                                       : file.division.ticksPerQuarter;
    for (std::uint32_t v : {std::uint32_t{file.format}, static_cast<std::uint32_t>(file.tracks.size()), division}) {
        out.push_back(static_cast<std::uint8_t>(v >> 8));
        out.push_back(static_cast<std::uint8_t>(v));
    }
    for (const MidiTrack& track : file.tracks) {
        const std::size_t start = out.size();
        // The four zeros hold the place of the chunk's length, known only once its events are
        // written.
        out.insert(out.end(), {'M', 'T', 'r', 'k', 0, 0, 0, 0});
        std::int64_t at = 0;
        auto delta = [&](std::int64_t tick) -> Status {
            // An event earlier than the one before it is written with a delta of 0, and `at` does
            // not go back: ticks 100, 90, 120 give deltas 100, 0, 20.
            const std::int64_t d = std::max<std::int64_t>(0, tick - at);
            if (d > kMaxDelta) return Error{ErrorKind::OutOfRange, "two events further apart than a delta can say"};
            putQuantity(out, d);
            at = std::max(at, tick);
            return {};
        };
        for (const MidiEvent& e : track.events) {
            if (auto s = delta(e.tick); !s) return s.error();
            out.push_back(e.status);
            if (e.status == 0xFF) out.push_back(e.metaType);
            // Channel messages carry no length, since their status implies it; a meta event has
            // its type before the length.
            if (e.status >= 0xF0) putQuantity(out, static_cast<std::int64_t>(e.data.size()));
            out.insert(out.end(), e.data.begin(), e.data.end());
        }
        if (auto s = delta(std::max(at, track.endTick)); !s) return s.error();
        out.insert(out.end(), {0xFF, midi::kEndOfTrack, 0x00});
        // The length leaves out the chunk's own eight bytes of type and length.
        const auto length = static_cast<std::uint32_t>(out.size() - start - 8);
        for (int i = 0; i < 4; ++i) out[start + 4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
    }
    return out;
}

}  // namespace kestrin

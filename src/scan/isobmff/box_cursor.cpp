/*
 * Decodes big-endian numbers from memory and steps through the child boxes of a parent, reading
 * just their headers from the source. ChildBoxes::next loads 8 header bytes, or 16 for a 64-bit
 * size, has a ByteCursor decode them and returns the payload's range, which readPayload can then
 * load. An empty result means either the end or an error, so status() has to be checked once a
 * loop over next() is over.
 */
#include "scan/isobmff/box_cursor.h"

#include <algorithm>
#include <array>
#include <string>

#include "scan/isobmff/four_cc.h"

namespace kestrin::isobmff {

// A failed read also moves to the end, so remaining() is 0 afterwards and no part of a short field
// is used. Bytes 00 00 01 02 give 258.
std::uint64_t ByteCursor::field(std::size_t width) {
    if (!ok_ || remaining() < width) {
        ok_ = false;
        pos_ = bytes_.size();
        return 0;
    }
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) value = value << 8 | bytes_[pos_ + i];
    pos_ += width;
    return value;
}

void ByteCursor::skip(std::size_t n) {
    if (!ok_ || remaining() < n) {
        ok_ = false;
        pos_ = bytes_.size();
        return;
    }
    pos_ += n;
}

std::optional<Box> ChildBoxes::next() {
    if (!status_) return std::nullopt;
    const std::uint64_t left = parent_.size - pos_;
    // Old QuickTime writers end some child lists with a 32-bit zero; fewer bytes than a box
    // header cannot hold another child, so they are padding, not damage.
    if (left < 8) {
        pos_ = parent_.size;
        return std::nullopt;
    }
    // Taken after the end test, so finishing a list costs nothing from the budget.
    if (!budget_.take()) {
        status_ = malformed("more than " + std::to_string(budget_.total()) + " boxes in the moov");
        return std::nullopt;
    }
    std::array<std::uint8_t, 16> header{};
    const std::uint64_t at = parent_.offset + pos_;
    if (!source_.readAt(at, std::span(header).first(8))) {
        status_ = Error{ErrorKind::NotReadable, source_.failure()};
        return std::nullopt;
    }
    ByteCursor cursor(header);
    const std::uint32_t size32 = cursor.u32();
    const std::uint32_t type = cursor.u32();
    std::uint64_t size = size32;
    std::uint64_t headerSize = 8;
    // Built only on failure: this runs once per child box.
    auto fail = [&](const std::string& what) {
        status_ = malformed(fourCcText(type) + " box inside " + parentName_ + " " + what);
        return std::nullopt;
    };
    if (size32 == 0) {
        // "Up to the end of the file" only makes sense at the top level.
        return fail("has size 0");
    }
    if (size32 == 1) {
        if (left < 16) return fail("has a cut-off 64-bit size");
        if (!source_.readAt(at + 8, std::span(header).subspan(8, 8))) {
            status_ = Error{ErrorKind::NotReadable, source_.failure()};
            return std::nullopt;
        }
        size = cursor.u64();
        headerSize = 16;
    }
    // Keeps the payload size below from wrapping, and makes pos_ move by at least 8 each time, so
    // a walk comes to an end.
    if (size < headerSize) return fail("is smaller than its own header (" + std::to_string(size) + " bytes)");
    if (size > left) {
        return fail("claims " + std::to_string(size) + " bytes, only " + std::to_string(left) +
                    " are left in its parent");
    }
    pos_ += size;
    return Box{type, at + headerSize, size - headerSize};
}

Result<std::vector<std::uint8_t>> readPayload(ByteSource& source, const Box& box, std::uint64_t most) {
    // Capped before the buffer is allocated, so a huge declared size costs no memory beyond
    // `most`.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min(box.size, most)));
    if (!source.readAt(box.offset, bytes)) return Error{ErrorKind::NotReadable, source.failure()};
    return bytes;
}

}  // namespace kestrin::isobmff

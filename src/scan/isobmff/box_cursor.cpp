#include "scan/isobmff/box_cursor.h"

#include <string>

#include "scan/isobmff/four_cc.h"

namespace kestrin::isobmff {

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
    const std::size_t left = bytes_.size() - pos_;
    // Old QuickTime writers end some child lists with a 32-bit zero; fewer bytes than a box
    // header cannot hold another child, so they are padding, not damage.
    if (left < 8) {
        pos_ = bytes_.size();
        return std::nullopt;
    }
    ByteCursor cursor(bytes_.subspan(pos_));
    const std::uint32_t size32 = cursor.u32();
    const std::uint32_t type = cursor.u32();
    std::uint64_t size = size32;
    std::size_t headerSize = 8;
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
        size = cursor.u64();
        headerSize = 16;
        if (!cursor.ok()) return fail("has a cut-off 64-bit size");
    }
    if (size < headerSize) return fail("is smaller than its own header (" + std::to_string(size) + " bytes)");
    if (size > left) {
        return fail("claims " + std::to_string(size) + " bytes, only " + std::to_string(left) +
                    " are left in its parent");
    }
    const auto length = static_cast<std::size_t>(size);
    Box box{type, bytes_.subspan(pos_ + headerSize, length - headerSize)};
    pos_ += length;
    return box;
}

}  // namespace kestrin::isobmff

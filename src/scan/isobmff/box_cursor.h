#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "scan/isobmff/byte_source.h"
#include "scan/isobmff/read_errors.h"

namespace kestrin::isobmff {

// Big-endian fields from a bounded piece of memory. Reading past the end yields zeros and
// clears ok() for good, so a parser can read a whole header and check once.
class ByteCursor {
public:
    explicit ByteCursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool ok() const { return ok_; }
    std::size_t remaining() const { return bytes_.size() - pos_; }

    std::uint8_t u8() { return static_cast<std::uint8_t>(field(1)); }
    std::uint16_t u16() { return static_cast<std::uint16_t>(field(2)); }
    std::uint32_t u24() { return static_cast<std::uint32_t>(field(3)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(field(4)); }
    std::uint64_t u64() { return field(8); }
    // Two's complement reinterpretation, well defined since C++20.
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    std::int64_t i64() { return static_cast<std::int64_t>(u64()); }
    void skip(std::size_t n);

    // The unread rest, e.g. a table whose entry count has been checked against its length.
    std::span<const std::uint8_t> rest() const { return bytes_.subspan(pos_); }

private:
    std::uint64_t field(std::size_t width);

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// Where a box's payload lies in the file.
struct Box {
    std::uint32_t type = 0;
    std::uint64_t offset = 0;  // of the payload, after the header
    std::uint64_t size = 0;    // of the payload
};

// How many box headers one walk of a moov may read. Real files have dozens, a few thousand at
// most; a gigabyte of eight-byte boxes would otherwise cost a read for each.
class BoxBudget {
public:
    explicit BoxBudget(std::uint32_t boxes) : left_(boxes), total_(boxes) {}
    bool take() {
        if (left_ == 0) return false;
        --left_;
        return true;
    }
    std::uint32_t total() const { return total_; }

private:
    std::uint32_t left_;
    std::uint32_t total_;
};

// The children of a box, read from the source header by header, each checked to lie inside its
// parent; their payloads stay unread.
class ChildBoxes {
public:
    ChildBoxes(ByteSource& source, const Box& parent, const char* parentName, BoxBudget& budget)
        : source_(source), parent_(parent), parentName_(parentName), budget_(budget) {}

    // The next child; empty at the end or at a broken header, which status() then describes.
    std::optional<Box> next();
    const Status& status() const { return status_; }

private:
    ByteSource& source_;
    Box parent_;
    const char* parentName_;
    BoxBudget& budget_;
    std::uint64_t pos_ = 0;
    Status status_;
};

// The first `most` bytes of a box's payload, or all of it when it is shorter.
Result<std::vector<std::uint8_t>> readPayload(ByteSource& source, const Box& box, std::uint64_t most);

// Version and flags that open a "full" box.
struct FullBoxHeader {
    std::uint8_t version;
    std::uint32_t flags;
};
inline FullBoxHeader readFullBoxHeader(ByteCursor& cursor) {
    const std::uint8_t version = cursor.u8();
    return {version, cursor.u24()};
}

}  // namespace kestrin::isobmff

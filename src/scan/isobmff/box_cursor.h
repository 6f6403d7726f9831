#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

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

struct Box {
    std::uint32_t type;
    std::span<const std::uint8_t> payload;  // after the header
};

// The children of a box held in memory, each checked to lie inside its parent.
class ChildBoxes {
public:
    ChildBoxes(std::span<const std::uint8_t> payload, const char* parentName)
        : bytes_(payload), parentName_(parentName) {}

    // The next child; empty at the end or at a broken header, which status() then describes.
    std::optional<Box> next();
    const Status& status() const { return status_; }

private:
    std::span<const std::uint8_t> bytes_;
    const char* parentName_;
    std::size_t pos_ = 0;
    Status status_;
};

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

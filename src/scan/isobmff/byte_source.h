#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

namespace kestrin::isobmff {

// Random access to the bytes of a file (or of a buffer, for the fuzzer), counting what is read
// so that callers can prove the sample data was never touched.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    std::uint64_t size() const { return size_; }
    std::uint64_t bytesRead() const { return bytesRead_; }

    // Fills all of `out` from `offset`. False when the range lies outside the source or the
    // read fails; `failure()` then says why.
    bool readAt(std::uint64_t offset, std::span<std::uint8_t> out);
    const std::string& failure() const { return failure_; }

protected:
    explicit ByteSource(std::uint64_t size) : size_(size) {}
    void setSize(std::uint64_t size) { size_ = size; }
    void setFailure(std::string text) { failure_ = std::move(text); }
    // Reads exactly out.size() bytes, the range being inside the source.
    virtual bool fill(std::uint64_t offset, std::span<std::uint8_t> out) = 0;

private:
    std::uint64_t size_;
    std::uint64_t bytesRead_ = 0;
    std::string failure_;
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : ByteSource(bytes.size()), bytes_(bytes) {}

private:
    bool fill(std::uint64_t offset, std::span<std::uint8_t> out) override;
    std::span<const std::uint8_t> bytes_;
};

// A regular file read with pread through a descriptor its owner keeps open, `size` bytes long.
class FileSource final : public ByteSource {
public:
    FileSource(int descriptor, std::uint64_t size) : ByteSource(size), fd_(descriptor) {}

private:
    bool fill(std::uint64_t offset, std::span<std::uint8_t> out) override;
    int fd_;
};

}  // namespace kestrin::isobmff

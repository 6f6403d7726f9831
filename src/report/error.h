#pragma once

#include <optional>
#include <string>
#include <utility>

namespace kestrin {

// What went wrong, for every operation that can fail: a kind a caller can act on and a detail
// in words a person can read (the system's description, what a box claimed, and so on). The
// console messages the user sees are made from these by the controller, in one place.
enum class ErrorKind {
    NotFound,        // nothing at the path
    NotReadable,     // there, but it cannot be opened or read (permissions, an I/O error)
    NotRegularFile,  // a folder, a pipe, a device: nothing to read a video from
    WrongFormat,     // not this reader's format; another reader may take it
    NotAVideo,       // readable, but no video track (audio only, a still picture, text)
    Malformed,       // the right format, damaged or inconsistent
    Unsupported,     // a real video this program cannot decode or convert
    TooLarge,        // claims more than any real video holds
    PictureTooSmall, // a picture narrower or lower than the grid needs
    Exists,          // the destination name is taken
    Io,              // a system call failed writing; the detail is the system's description
    InvalidInput,    // the caller's data contradicts itself or the rules of the frame rate
    OutOfRange,      // sound data that does not fit the format it is written to
};

struct Error {
    ErrorKind kind;
    std::string detail;

    bool operator==(const Error&) const = default;
};

// A value or the error that kept it from being made.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}  // NOLINT(google-explicit-constructor)
    Result(Error error) : error_(std::move(error)) {}  // NOLINT(google-explicit-constructor)

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }

    T& operator*() & { return *value_; }
    const T& operator*() const& { return *value_; }
    T&& operator*() && { return std::move(*value_); }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }

    T value_or(T otherwise) const& { return value_ ? *value_ : std::move(otherwise); }

    // Only when !ok().
    const Error& error() const { return *error_; }

private:
    std::optional<T> value_;
    std::optional<Error> error_;
};

// Done, or the error.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)) {}  // NOLINT(google-explicit-constructor)

    bool ok() const { return !error_.has_value(); }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return *error_; }

private:
    std::optional<Error> error_;
};

using Status = Result<void>;

}  // namespace kestrin

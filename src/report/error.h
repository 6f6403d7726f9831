#pragma once

#include <string>
#include <utility>
#include <variant>

namespace kestrin {

enum class ErrorKind {
    invalidInput,  // the caller's data contradicts itself or the rules of the frame rate
    outOfRange,    // the data is sound but does not fit the format it is written to
};

// What went wrong, as a kind to branch on and a sentence for the person reading the log.
struct Error {
    ErrorKind kind;
    std::string detail;
};

// A value or the reason there is none; no exception crosses a layer.
template <typename T>
class Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return std::get<0>(state_); }
    T& value() & { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    const Error& error() const { return std::get<1>(state_); }

private:
    std::variant<T, Error> state_;
};

}  // namespace kestrin

#pragma once

#include <optional>
#include <string>
#include <utility>

#include "scan/isobmff/sample_tables.h"

namespace kestrin::isobmff {

// Why a read stopped. The steps of the reader return std::optional<Problem>: empty means fine.
struct Problem {
    Failure failure;
    std::string detail;
};

inline Problem malformed(std::string detail) { return {Failure::Malformed, std::move(detail)}; }

}  // namespace kestrin::isobmff

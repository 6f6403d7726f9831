#pragma once

#include <cstddef>

namespace kestrin::test {

// The largest single operator new request made while a probe is alive, to show that hostile
// counts are refused before anything is allocated for them.
class AllocationProbe {
public:
    AllocationProbe();
    ~AllocationProbe();
    AllocationProbe(const AllocationProbe&) = delete;
    AllocationProbe& operator=(const AllocationProbe&) = delete;
    std::size_t largest() const;
};

}  // namespace kestrin::test

#pragma once

#include <string>
#include <vector>

#include "report/diagnostic_log.h"

namespace kestrin::test {

// Collects diagnostic log lines for the life of the object.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    std::vector<std::string> lines() const;
    int count(const std::string& line) const;

private:
    struct State;
    State* state_;
    LogSink previous_;
};

}  // namespace kestrin::test

#pragma once

#include <functional>
#include <string_view>

namespace kestrin {

// Lines meant for whoever debugs the program, never for the console. They go to standard
// error unless a sink is installed (tests install one to read them back).
void logLine(std::string_view line);

using LogSink = std::function<void(std::string_view)>;
// Installs a sink and returns the previous one; an empty sink restores standard error.
LogSink setLogSink(LogSink sink);

}  // namespace kestrin

/*
 * Passes each line to the installed sink, or to standard error with a prefix, under one mutex that
 * also guards the swap of sinks.
 */
#include "report/diagnostic_log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace kestrin {
namespace {

std::mutex& sinkLock() {
    static std::mutex lock;
    return lock;
}

LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

}  // namespace

void logLine(std::string_view line) {
    std::lock_guard guard(sinkLock());
    if (currentSink()) {
        // The sink runs with the lock held, and the mutex is not recursive, so a sink must not
        // call logLine or setLogSink.
        currentSink()(line);
        return;
    }
    std::string out = "kestrin: ";
    out.append(line);
    out.push_back('\n');
    std::fwrite(out.data(), 1, out.size(), stderr);
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard guard(sinkLock());
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

}  // namespace kestrin

#include "report/diagnostic_log.h"
#include "scan/ffmpeg/module_parts.h"

// The one symbol the module exports. Lines for the diagnostic log go back to the program's log.
extern "C" __attribute__((visibility("default"))) const kestrin::FfmpegModule* kestrin_ffmpeg_module(
    kestrin::LogFunction log) {
    static const kestrin::FfmpegModule module{kestrin::ffmpeg::openFrames, kestrin::ffmpeg::demuxSampleTrack};
    kestrin::setLogSink([log](std::string_view line) { log(line); });
    return &module;
}

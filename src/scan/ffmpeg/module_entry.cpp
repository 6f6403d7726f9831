extern "C" {
#include <libavutil/mem.h>
}

#include "report/diagnostic_log.h"
#include "scan/ffmpeg/module_parts.h"

// The one symbol the module exports. Lines for the diagnostic log go back to the program's log.
extern "C" __attribute__((visibility("default"))) const kestrin::FfmpegModule* kestrin_ffmpeg_module(
    kestrin::LogFunction log) {
    static const kestrin::FfmpegModule module{kestrin::ffmpeg::openFrames, kestrin::ffmpeg::demuxSampleTrack,
                                              kestrin::ffmpeg::demuxerExtensions, kestrin::ffmpeg::decodeAudio};
    kestrin::setLogSink([log](std::string_view line) { log(line); });
    // A damaged file can claim tables of a hundred million entries, which FFmpeg would build in
    // memory; no real video needs one block of this size (an 8K picture with 16-bit RGB is 200 MB).
    av_max_alloc(256u << 20);
    return &module;
}

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

#include "report/diagnostic_log.h"
#include "scan/ffmpeg/module_parts.h"
#include "scan/frame_limit.h"

// The one symbol the module exports. Lines for the diagnostic log go back to the program's log.
extern "C" __attribute__((visibility("default"))) const kestrin::FfmpegModule* kestrin_ffmpeg_module(
    kestrin::LogFunction log) {
    static const kestrin::FfmpegModule module{kestrin::ffmpeg::openFrames, kestrin::ffmpeg::demuxSampleTrack,
                                              kestrin::ffmpeg::demuxerExtensions, kestrin::ffmpeg::hearSound,
                                              kestrin::ffmpeg::openSound};
    kestrin::setLogSink([log](std::string_view line) { log(line); });
    // A damaged file can claim tables of millions of entries that it does not hold, which FFmpeg
    // builds in memory: no block may be larger than the index of the most frames a video can have,
    // so a claim the sample-table reader refuses is not built here either. No real picture needs
    // one (an 8K picture with 16-bit RGB is 200 MB).
    av_max_alloc(static_cast<std::size_t>(kestrin::kMaxFrames) * sizeof(AVIndexEntry));
    return &module;
}

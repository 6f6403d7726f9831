// The file name endings FFmpeg's demuxers say they read.
#include <string>
#include <vector>

#include "scan/ffmpeg/ffmpeg_input.h"
#include "scan/ffmpeg/module_parts.h"

namespace kestrin::ffmpeg {

// Walks the registered demuxers and splits each one's comma-separated ending list; an ending that
// several demuxers name comes out several times.
std::vector<std::string> demuxerExtensions() {
    std::vector<std::string> out;
    void* state = nullptr;
    while (const AVInputFormat* format = av_demuxer_iterate(&state)) {
        if (!format->extensions) continue;
        const std::string list = format->extensions;
        std::size_t from = 0;
        while (from <= list.size()) {
            // In "mov,mp4" the second search finds no comma and is capped at 7, so "mp4" is taken
            // and `from` becomes 8, ending the loop.
            const std::size_t comma = std::min(list.find(',', from), list.size());
            if (comma > from) out.push_back(list.substr(from, comma - from));
            from = comma + 1;
        }
    }
    return out;
}

}  // namespace kestrin::ffmpeg

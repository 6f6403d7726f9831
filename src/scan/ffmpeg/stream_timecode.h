#pragma once

// Private to the media layer: the timecode FFmpeg reports for a video track.

#include <string>

#include "scan/ffmpeg/ffmpeg_input.h"

namespace kestrin::ffmpeg {

// The label as FFmpeg states it, unchecked: the stream's or the file's "timecode" tag (MXF,
// Matroska), SMPTE 12M side data of the stream or of its first packet, or, for MPEG video and
// H.264 or HEVC, the GOP or SMPTE timecode the decoder attaches to the first frame (what an
// MPEG-2 transport or program stream carries). Empty when there is none.
class StatedTimecode {
public:
    explicit StatedTimecode(const VideoInput& input);
    ~StatedTimecode();
    StatedTimecode(const StatedTimecode&) = delete;
    StatedTimecode& operator=(const StatedTimecode&) = delete;

    // Every packet of the video track, in file order; looked at only until the label is known.
    void look(const AVPacket& packet);
    const std::string& label() const { return label_; }

private:
    void decodeFirstFrame(const AVPacket& packet);

    const AVStream* stream_;
    AVRational rate_;
    std::string label_;
    CodecPtr decoder_;     // while the first frame is awaited
    FramePtr frame_;
    int packetsLeft_ = 0;  // before the decoder is given up
};

}  // namespace kestrin::ffmpeg
